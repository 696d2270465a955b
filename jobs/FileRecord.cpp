/*
 * Keeps, for one account folder, a list of saved files sorted by path, each with its address, size
 * and SHA-256. The list is loaded from the record text and, when that is missing or damaged,
 * repaired from SHA256SUMS. RecordPathOf turns a job's full GBK path into a UTF-8 slash path, and
 * every stored path must also pass FullPathOf, so loading, entering and rebuilding all use one
 * form. Enter keeps entries_ sorted so that Find can binary-search it, and Save writes both files
 * only when the list changed.
 */
#include "jobs/FileRecord.h"

#include <algorithm>
#include <set>

#include "net/Checksum.h"
#include "platform/Gbk.h"
#include "widgets/QtText.h"

namespace {

bool ByPath(const RecordEntry& a, const RecordEntry& b) { return a.path < b.path; }

// The GBK path below the account folder of an entry's path, checked to stay inside it.
std::optional<Text> FullPathOf(const Text& folder, const std::string& recordPath) {
  // Once converted, a backslash would be read as a separator, so a record path that holds one is
  // refused rather than split.
  if (recordPath.find('\\') != std::string::npos) return std::nullopt;
  std::string withBackslashes = recordPath;
  std::replace(withBackslashes.begin(), withBackslashes.end(), '/', '\\');
  const Text gbk = ToGbk(withBackslashes);
  // The round trip through GBK refuses names with characters GBK cannot hold: converting back must
  // give exactly the same UTF-8.
  if (ToUtf8Strict(gbk) != withBackslashes) return std::nullopt;
  return files::SafeJoin(folder, gbk);
}

}  // namespace

Text FileRecordName() { return ToGbk("QQ空间下载器文件记录.txt"); }

Text FileRecordPath(const Text& accountFolder) { return accountFolder + "\\" + FileRecordName(); }

Text ChecksumsPath(const Text& accountFolder) { return accountFolder + "\\SHA256SUMS"; }

FileRecord::FileRecord(Text accountFolder) : folder_(std::move(accountFolder)) {
  const std::optional<Bytes> text = files::ReadFile(FileRecordPath(folder_));
  RecordRead read = ReadRecordText(text.value_or(""));
  damaged_ = read.damagedLines;
  std::set<std::string> paths;
  for (RecordEntry& entry : read.entries) {
    // An entry is kept only if its path is usable and not seen before; a second line with the same
    // path counts as damaged, so the first one wins.
    if (FullPathOf(folder_, entry.path) && paths.insert(entry.path).second)
      entries_.push_back(std::move(entry));
    else
      ++damaged_;
  }
  if (!text || !read.heading || damaged_ > 0) {
    // A missing record marks the list changed only when something below is rebuilt; a record that
    // exists but is flawed is always rewritten.
    changed_ = text.has_value();
    // Rebuilt for what can be matched: the files SHA256SUMS names that still lie there.
    const std::optional<Bytes> sums = files::ReadFile(ChecksumsPath(folder_));
    std::string_view rest = sums ? std::string_view(*sums) : std::string_view();
    while (!rest.empty()) {
      const std::size_t end = rest.find('\n');
      const std::optional<ChecksumEntry> sum = ReadChecksumLine(rest.substr(0, end));
      // A last line without a newline (npos) takes the rest, which ends the loop.
      rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
      // Paths kept from the record win over SHA256SUMS, and unreadable lines are skipped.
      if (!sum || paths.count(sum->path)) continue;
      const std::optional<Text> file = FullPathOf(folder_, sum->path);
      const std::optional<files::FileFacts> facts = file ? files::FactsOf(*file) : std::nullopt;
      if (!facts) continue;
      paths.insert(sum->path);
      // The address is left empty, so Holds, which needs a non-empty matching address, never
      // matches a rebuilt entry.
      entries_.push_back({sum->path, Text(), facts->size, sum->sha256});
      ++rebuilt_;
      changed_ = true;
    }
  }
  // Record lines and rebuilt entries arrive in file order, but Find's binary search needs them
  // sorted by path.
  std::sort(entries_.begin(), entries_.end(), ByPath);
}

std::string FileRecord::RecordPathOf(const Text& path) const {
  const Text prefix = folder_ + "\\";
  if (!path.starts_with(prefix)) return std::string();
  std::optional<std::string> utf8 = ToUtf8Strict(path.substr(prefix.size()));
  if (!utf8) return std::string();
  // In UTF-8 every backslash is a separator (a GBK trail byte 5C has become part of its
  // character).
  std::replace(utf8->begin(), utf8->end(), '\\', '/');
  // This is the same check the load applies, so a path entered now also survives the next load.
  if (!FullPathOf(folder_, *utf8)) return std::string();
  return *utf8;
}

RecordEntry* FileRecord::Find(const std::string& recordPath) {
  RecordEntry key;
  key.path = recordPath;
  auto it = std::lower_bound(entries_.begin(), entries_.end(), key, ByPath);
  // lower_bound gives the first entry not below the path, and only an exact match counts.
  return it != entries_.end() && it->path == recordPath ? &*it : nullptr;
}

const RecordEntry* FileRecord::Find(const std::string& recordPath) const {
  // The non-const Find changes nothing, so const is cast away only to share the one search.
  return const_cast<FileRecord*>(this)->Find(recordPath);
}

bool FileRecord::Holds(const Text& path, const Text& address) const {
  const RecordEntry* entry = Find(RecordPathOf(path));
  if (!entry || address.empty() || entry->address != address) return false;
  const std::optional<files::FileFacts> facts = files::FactsOf(path);
  // Only the size on disk is compared with the entry; the file is not hashed again.
  return facts && facts->size == entry->size;
}

void FileRecord::Enter(const Text& path, const Text& address, long long size, std::string sha256) {
  const std::string recordPath = RecordPathOf(path);
  // Paths outside the folder and malformed hashes are dropped before the record is marked changed.
  if (recordPath.empty() || !IsSha256Hex(sha256)) return;
  RecordEntry entry{recordPath, address, size, std::move(sha256)};
  changed_ = true;
  if (RecordEntry* known = Find(recordPath)) {
    *known = std::move(entry);
    return;
  }
  entries_.insert(std::upper_bound(entries_.begin(), entries_.end(), entry, ByPath),
                  std::move(entry));
}

void FileRecord::EnterWritten(const Text& path, const Text& address, std::string_view bytes) {
  Enter(path, address, static_cast<long long>(bytes.size()), Sha256Hex(bytes));
}

bool FileRecord::EnterAsItLies(const Text& path, const Text& address) {
  const std::optional<FileDigest> digest = DigestOfFile(path);
  if (!digest) return false;
  Enter(path, address, digest->size, digest->sha256);
  return true;
}

files::WriteResult FileRecord::Save() const {
  // When nothing was entered or repaired, neither file is touched and success is reported.
  if (!changed_) return {true, {}};
  std::string sums;
  for (const RecordEntry& entry : entries_) sums += ChecksumLine(entry.sha256, entry.path);
  // SHA256SUMS first: a record that is not written is rebuilt from it.
  const files::WriteResult checksums = files::WriteFileChecked(ChecksumsPath(folder_), sums);
  const files::WriteResult record =
      files::WriteFileChecked(FileRecordPath(folder_), RecordText(entries_));
  // Both writes are tried. A failed checksum file is reported first; otherwise the record's result
  // is returned.
  return checksums ? record : checksums;
}

bool StampServiceTime(const Text& path, std::string_view serviceTime) {
  const std::optional<LocalTime> time = ReadLocalTime(serviceTime);
  // False both when the text is not a readable time and when setting the time fails.
  return time && files::SetModifiedTime(path, *time);
}

QString SavedUnderAnotherName(int count, const QString& what, const Text& example) {
  if (count <= 0) return QString();
  // .arg(count) fills %1, then the two-argument arg fills %2 and %3 with what and the example.
  return QStringLiteral("\n其中 %1 %2因文件名与另一个相同，另存为带编号的名字，如“%3”")
      .arg(count)
      .arg(what, ToQString(example));
}

QString RecordNotSaved(const files::WriteResult& saved) {
  if (saved) return QString();
  return QStringLiteral("\n文件记录和 SHA256SUMS 未能写入：%1")
      .arg(QString::fromStdString(saved.reason));
}
