#include "jobs/Catalogue.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <ctime>
#include <functional>

#include "net/Checksum.h"
#include "platform/Gbk.h"

namespace {

std::atomic<Catalogue::StepHook> stepHook{nullptr};

void Reached(Catalogue::Step step) {
  if (const Catalogue::StepHook hook = stepHook.load()) hook(step);
}

long long Now() { return static_cast<long long>(std::time(nullptr)); }

const char* StateName(FileState state) {
  switch (state) {
    case FileState::Whole: return "whole";
    case FileState::Changed: return "changed";
    case FileState::Damaged: return "damaged";
    case FileState::Missing: return "missing";
  }
  return "whole";
}

FileState StateOf(std::string_view name) {
  if (name == "changed") return FileState::Changed;
  if (name == "damaged") return FileState::Damaged;
  if (name == "missing") return FileState::Missing;
  return FileState::Whole;
}

// One prepared statement; finalized when it goes.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    if (db) sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr);
  }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool Ready() const { return statement_ != nullptr; }
  Statement& Bind(int at, std::string_view bytes) {
    sqlite3_bind_blob64(statement_, at, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& Text(int at, std::string_view text) {
    sqlite3_bind_text64(statement_, at, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    return *this;
  }
  Statement& Number(int at, long long value) {
    sqlite3_bind_int64(statement_, at, value);
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE or an error.
  int Step() { return statement_ ? sqlite3_step(statement_) : SQLITE_MISUSE; }
  // Steps once and makes the statement ready for its next values; whether it went through.
  bool Run() {
    const bool done = Step() == SQLITE_DONE;
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
    return done;
  }
  std::string Column(int at) const {
    const void* data = sqlite3_column_blob(statement_, at);
    const int size = sqlite3_column_bytes(statement_, at);
    return data ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(size))
                : std::string();
  }
  long long NumberAt(int at) const { return sqlite3_column_int64(statement_, at); }

 private:
  sqlite3_stmt* statement_ = nullptr;
};

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS files("
    " path TEXT PRIMARY KEY,"     // below the account folder, UTF-8, '/' between the parts
    " source BLOB NOT NULL,"      // the address (GBK bytes as listed); a page's article id
    " kind TEXT NOT NULL,"        // page picture index text chm epub photo gallery video file
    " owner BLOB NOT NULL,"       // a picture's article, a photo's album folder
    " row BLOB NOT NULL,"         // the number of the row it came from
    " size INTEGER NOT NULL,"
    " sha256 TEXT NOT NULL,"
    " modified_ns INTEGER NOT NULL,"
    " changed_ns INTEGER NOT NULL,"
    " entered INTEGER NOT NULL,"  // seconds since 1970-01-01 UTC
    " state TEXT NOT NULL);"      // whole changed damaged missing
    "CREATE INDEX IF NOT EXISTS files_by_source ON files(source);"
    // Files between their entry and their rename into place: settled when the catalogue opens.
    "CREATE TABLE IF NOT EXISTS placing("
    " path TEXT PRIMARY KEY, source BLOB NOT NULL, kind TEXT NOT NULL, owner BLOB NOT NULL,"
    " row BLOB NOT NULL, size INTEGER NOT NULL, sha256 TEXT NOT NULL, entered INTEGER NOT NULL);";

constexpr const char* kInsertFile =
    "INSERT OR REPLACE INTO files(path, source, kind, owner, row, size, sha256, modified_ns,"
    " changed_ns, entered, state) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)";

// What the program makes from what it saved: made anew by each job, whatever lies there.
bool IsDerived(std::string_view kind) {
  return kind == kinds::kIndex || kind == kinds::kGallery || kind == kinds::kText ||
         kind == kinds::kChm || kind == kinds::kEpub;
}

// The article id in a page address of the older record ("...&blogid=1288&g_tk=..."): the page
// is catalogued by its article.
Text ArticleIdOf(std::string_view address) {
  constexpr std::string_view kKey = "blogid=";
  const std::size_t at = address.find(kKey);
  if (at == std::string_view::npos) return Text();
  const std::size_t start = at + kKey.size();
  const std::size_t end = address.find('&', start);
  return Text(address.substr(start, end == std::string_view::npos ? end : end - start));
}

// The kind of an entry of the older record, which did not write it.
std::string_view KindOfRecorded(const std::string& path, const Text& address) {
  if (path == "目录.html") return kinds::kIndex;
  if (path == "相册目录.html") return kinds::kGallery;
  if (path.starts_with("txt/")) return kinds::kText;
  if (path.starts_with("视频/")) return kinds::kVideo;
  if (path.ends_with(".chm") && path.find('/') == std::string::npos) return kinds::kChm;
  if (path.ends_with(".epub") && path.find('/') == std::string::npos) return kinds::kEpub;
  if (path.ends_with(".html") && !ArticleIdOf(address).empty()) return kinds::kPage;
  return kinds::kUnknown;
}

// The GBK path below the account folder of an entry's path, checked to stay inside it. A path
// holding a backslash is no entry's: on disk that is a character of a name, here a separator,
// and "a\b.jpg" would pass for "a/b.jpg".
std::optional<Text> FullPathOf(const Text& folder, std::string_view path) {
  if (path.empty() || path.find('\\') != std::string_view::npos) return std::nullopt;
  std::string withBackslashes(path);
  std::replace(withBackslashes.begin(), withBackslashes.end(), '/', '\\');
  const Text gbk = ToGbk(withBackslashes);
  if (ToUtf8Strict(gbk) != withBackslashes) return std::nullopt;
  return files::SafeJoin(folder, gbk);
}

Text FolderOf(const Text& fullPath) {
  const Text name = FileNameOf(fullPath);
  return fullPath.size() > name.size() ? fullPath.substr(0, fullPath.size() - name.size() - 1)
                                       : Text();
}

}  // namespace

struct Catalogue::Db {
  sqlite3* handle = nullptr;
  ~Db() {
    if (handle) sqlite3_close_v2(handle);
  }
  std::string Error() const { return handle ? sqlite3_errmsg(handle) : "无法打开"; }
  bool Exec(const char* sql) {
    return handle && sqlite3_exec(handle, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  }
};

Text CatalogueName() { return ToGbk("QQ空间下载器文件记录.sqlite"); }

Text CataloguePath(const Text& accountFolder) { return accountFolder + "\\" + CatalogueName(); }

Text ChecksumsPath(const Text& accountFolder) { return accountFolder + "\\SHA256SUMS"; }

Text FileRecordName() { return ToGbk("QQ空间下载器文件记录.txt"); }

bool StampServiceTime(const Text& path, std::string_view serviceTime) {
  const std::optional<LocalTime> time = ReadLocalTime(serviceTime);
  return time && files::SetModifiedTime(path, *time);
}

void Catalogue::SetStepHook(StepHook hook) { stepHook.store(hook); }

Catalogue::Catalogue(Text accountFolder) : folder_(std::move(accountFolder)) {
  std::lock_guard lock(mutex_);
  Open();
  Settle();
  WriteChecksums();
}

Catalogue::~Catalogue() { StopPlacing(); }

void Catalogue::PlaceLater(FinishedBody body, Placer place, std::function<void(Placement)> placed) {
  {
    std::lock_guard lock(waitingMutex_);
    if (!placer_.joinable()) placer_ = std::thread([this] { PlaceWaiting(); });
    waiting_.push_back({std::move(body), std::move(place), std::move(placed)});
  }
  waitingChanged_.notify_all();
}

void Catalogue::PlaceWaiting() {
  for (;;) {
    std::deque<Waiting> batch;
    {
      std::unique_lock lock(waitingMutex_);
      waitingChanged_.wait(lock, [this] { return !waiting_.empty() || !placing_; });
      if (waiting_.empty()) return;
      batch.swap(waiting_);
    }
    // The bytes of the whole batch reach the disk first, while the network goes on.
    for (Waiting& w : batch) w.body.file->Flush();
    for (Waiting& w : batch) {
      Placement placed = w.place(*w.body.file, w.body.head, w.body.sha256, w.body.size);
      w.body.file.reset();  // a body not placed leaves no temporary
      w.placed(std::move(placed));
    }
  }
}

void Catalogue::StopPlacing() {
  {
    std::lock_guard lock(waitingMutex_);
    placing_ = false;
  }
  waitingChanged_.notify_all();
  if (placer_.joinable()) placer_.join();
}

void Catalogue::Fail(std::string reason) {
  if (!failure_) return;
  const auto native = files::NativePath(folder_);
  failure_ = {false, (native ? native->string() : ToUtf8(folder_)) + "：" + std::move(reason)};
}

void Catalogue::Open() {
  const Text path = CataloguePath(folder_);
  const auto native = files::NativePath(path);
  const bool existed = files::Exists(path);
  auto open = [&](const char* name) {
    db_ = std::make_unique<Db>();
    if (sqlite3_open_v2(name, &db_->handle,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
      return false;
    sqlite3_busy_timeout(db_->handle, 10000);
    // A commit is a write to the log; a kill never loses one, a power cut at most the last few,
    // which the next opening finds as files it has to take in again.
    return db_->Exec("PRAGMA journal_mode=WAL") && db_->Exec("PRAGMA synchronous=NORMAL") &&
           db_->Exec(kSchema);
  };
  // A folder of that name is no catalogue, and no damaged one to set aside.
  bool opened = native && !files::IsFolder(path) && open(native->c_str());
  if (native && !opened && existed && !files::IsFolder(path)) {
    // Not a database any more (damaged, or overwritten): set aside, never deleted, and made
    // anew from SHA256SUMS.
    const std::string reason = db_->Error();
    db_.reset();
    const Text aside = path + ".damaged";
    files::DeleteFile(aside);
    files::Rename(path, aside);
    files::DeleteFile(path + "-wal");
    files::DeleteFile(path + "-shm");
    check_.rebuilt = true;
    opened = open(native->c_str());
  }
  if (!opened) {
    Fail("文件记录无法打开（" +
         (files::IsFolder(path) ? files::SystemErrorText(EISDIR)
                                : db_ ? db_->Error() : std::string("路径无效")) +
         "）");
    // Kept in memory for this job, so that everything else works as ever.
    db_.reset();
    open(":memory:");
  }
  madeNow_ = opened && !existed;
  if (!existed || check_.rebuilt) Import();
}

void Catalogue::Import() {
  std::set<std::string> paths;
  Statement insert(db_->handle, kInsertFile);
  auto add = [&](const std::string& path, const Text& source, std::string_view kind,
                 long long size, const std::string& sha256) {
    const std::optional<Text> full = FullPathOf(folder_, path);
    if (!full || !IsSha256Hex(sha256) || !paths.insert(path).second) return;
    if (!files::FactsOf(*full)) return;
    // The times are not known: the check that follows reads the file once.
    insert.Text(1, path).Bind(2, source).Text(3, kind).Bind(4, Text()).Bind(5, Text());
    insert.Number(6, size).Text(7, sha256).Number(8, 0).Number(9, 0).Number(10, Now());
    insert.Text(11, StateName(FileState::Whole));
    if (insert.Run()) ++check_.imported;
  };
  db_->Exec("BEGIN");
  const Text recordPath = folder_ + "\\" + FileRecordName();
  const std::optional<Bytes> record = files::ReadFile(recordPath);
  if (record) {
    for (RecordEntry& entry : ReadRecordText(*record).entries) {
      const std::string_view kind = KindOfRecorded(entry.path, entry.address);
      const Text source = kind == kinds::kPage ? ArticleIdOf(entry.address) : entry.address;
      add(entry.path, source, kind, entry.size, entry.sha256);
    }
  }
  // What SHA256SUMS names beyond that: its origin is not known, but its path stays taken.
  if (const std::optional<Bytes> sums = files::ReadFile(ChecksumsPath(folder_))) {
    std::string_view rest = *sums;
    while (!rest.empty()) {
      const std::size_t end = rest.find('\n');
      const std::optional<ChecksumEntry> sum = ReadChecksumLine(rest.substr(0, end));
      rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
      if (!sum) continue;
      const std::optional<files::FileFacts> facts =
          FullPathOf(folder_, sum->path) ? files::FactsOf(*FullPathOf(folder_, sum->path))
                                         : std::nullopt;
      if (facts) add(sum->path, Text(), kinds::kUnknown, facts->size, sum->sha256);
    }
  }
  if (!db_->Exec("COMMIT")) {
    Fail("文件记录无法写入（" + db_->Error() + "）");
    db_->Exec("ROLLBACK");
    return;
  }
  // The older record lives on in the catalogue.
  if (record) files::DeleteFile(recordPath);
}

void Catalogue::Settle() {
  check_.temporaries = files::RemoveTemporaries(folder_);
  db_->Exec("BEGIN");
  // What a killed run entered as being placed: whole if its file lies there with those bytes.
  {
    Statement placing(db_->handle,
                      "SELECT path, source, kind, owner, row, size, sha256, entered FROM placing");
    Statement insert(db_->handle, kInsertFile);
    while (placing.Step() == SQLITE_ROW) {
      const std::string path = placing.Column(0);
      const std::optional<Text> full = FullPathOf(folder_, path);
      const std::optional<files::FileFacts> facts = full ? files::FactsOf(*full) : std::nullopt;
      if (!facts || facts->size != placing.NumberAt(5)) continue;
      const std::optional<FileDigest> digest = DigestOfFile(*full);
      if (!digest || digest->sha256 != placing.Column(6)) continue;
      insert.Text(1, path).Bind(2, placing.Column(1)).Text(3, placing.Column(2));
      insert.Bind(4, placing.Column(3)).Bind(5, placing.Column(4)).Number(6, digest->size);
      insert.Text(7, digest->sha256).Number(8, facts->modifiedNs).Number(9, facts->changedNs);
      insert.Number(10, placing.NumberAt(7)).Text(11, StateName(FileState::Whole));
      if (insert.Run()) ++check_.settled;
    }
  }
  db_->Exec("DELETE FROM placing");

  struct Update {
    std::string path;
    long long size;
    std::string sha256;
    long long modifiedNs, changedNs;
    FileState state;
  };
  std::vector<Update> updates;
  std::vector<std::string> unusable;
  {
    Statement all(db_->handle,
                  "SELECT path, size, sha256, modified_ns, changed_ns, state, kind FROM files");
    while (all.Step() == SQLITE_ROW) {
      Update now{all.Column(0), all.NumberAt(1), all.Column(2), all.NumberAt(3), all.NumberAt(4),
                 StateOf(all.Column(5))};
      const bool derived = IsDerived(all.Column(6));
      const std::optional<Text> full = FullPathOf(folder_, now.path);
      if (!full) {
        unusable.push_back(now.path);
        continue;
      }
      const std::optional<files::FileFacts> facts = files::FactsOf(*full);
      if (!facts) {
        if (now.state != FileState::Missing) {
          if (check_.gone++ == 0) check_.goneExample = now.path;
          now.state = FileState::Missing;
          updates.push_back(now);
        }
        continue;
      }
      // Untouched since it was looked at: size and both times as they were.
      if (now.state != FileState::Missing && facts->size == now.size &&
          facts->modifiedNs == now.modifiedNs && facts->changedNs == now.changedNs)
        continue;
      const std::optional<FileDigest> digest = DigestOfFile(*full);
      if (!digest) continue;  // cannot be read now: left as it is
      const bool sameTime = facts->modifiedNs == now.modifiedNs;
      if (digest->sha256 == now.sha256 || derived) {
        // A file made from others is what it is now: the next job that makes it makes it anew.
        now.state = now.state == FileState::Changed ? FileState::Changed : FileState::Whole;
        now.sha256 = digest->sha256;
      } else if (now.state != FileState::Changed && now.state != FileState::Missing &&
                 ((facts->size == 0 && now.size > 0) || sameTime)) {
        // Nobody wrote it, or it lost every byte: damage, restored by the next download.
        if (now.state != FileState::Damaged) ++check_.damaged;
        now.state = FileState::Damaged;
        updates.push_back(now);
        continue;
      } else {
        if (now.state != FileState::Changed && check_.changed++ == 0)
          check_.changedExample = now.path;
        now.state = FileState::Changed;
        now.sha256 = digest->sha256;
      }
      now.size = digest->size;
      now.modifiedNs = facts->modifiedNs;
      now.changedNs = facts->changedNs;
      updates.push_back(now);
    }
  }
  {
    Statement update(db_->handle,
                     "UPDATE files SET size = ?2, sha256 = ?3, modified_ns = ?4, changed_ns = ?5,"
                     " state = ?6 WHERE path = ?1");
    for (const Update& u : updates) {
      update.Text(1, u.path).Number(2, u.size).Text(3, u.sha256).Number(4, u.modifiedNs);
      update.Number(5, u.changedNs).Text(6, StateName(u.state));
      update.Run();
    }
    Statement drop(db_->handle, "DELETE FROM files WHERE path = ?1");
    for (const std::string& path : unusable) drop.Text(1, path).Run();
  }
  if (!db_->Exec("COMMIT")) {
    Fail("文件记录无法写入（" + db_->Error() + "）");
    db_->Exec("ROLLBACK");
  }
}

std::vector<CatalogueEntry> Catalogue::Entries() const {
  std::lock_guard lock(mutex_);
  std::vector<CatalogueEntry> entries;
  Statement all(db_->handle,
                "SELECT path, source, kind, owner, row, size, sha256, modified_ns, changed_ns,"
                " entered, state FROM files ORDER BY path");
  while (all.Step() == SQLITE_ROW) {
    CatalogueEntry e;
    e.path = all.Column(0);
    e.source = all.Column(1);
    e.kind = all.Column(2);
    e.owner = all.Column(3);
    e.row = all.Column(4);
    e.size = all.NumberAt(5);
    e.sha256 = all.Column(6);
    e.modifiedNs = all.NumberAt(7);
    e.changedNs = all.NumberAt(8);
    e.entered = all.NumberAt(9);
    e.state = StateOf(all.Column(10));
    entries.push_back(std::move(e));
  }
  return entries;
}

std::optional<Text> Catalogue::FullPath(std::string_view path) const {
  return FullPathOf(folder_, path);
}

std::string Catalogue::PathOf(const Text& fullPath) const {
  const Text prefix = folder_ + "\\";
  if (!fullPath.starts_with(prefix)) return std::string();
  std::optional<std::string> utf8 = ToUtf8Strict(fullPath.substr(prefix.size()));
  if (!utf8) return std::string();
  // In UTF-8 every backslash is a separator (a GBK trail byte 5C has become part of its
  // character).
  std::replace(utf8->begin(), utf8->end(), '\\', '/');
  if (!FullPathOf(folder_, *utf8)) return std::string();
  return *utf8;
}

void Catalogue::WriteChecksums() {
  std::map<std::string, std::string> wanted;
  {
    Statement all(db_->handle, "SELECT path, sha256, state FROM files");
    while (all.Step() == SQLITE_ROW)
      if (StateOf(all.Column(2)) != FileState::Missing) wanted[all.Column(0)] = all.Column(1);
  }
  std::string text;
  for (const auto& [path, sha256] : wanted) text += ChecksumLine(sha256, path);
  const Text sumsPath = ChecksumsPath(folder_);
  if (wanted.empty()) {
    // A list of nothing is no list sha256sum takes.
    files::DeleteFile(sumsPath);
  } else if (files::ReadFile(sumsPath) != std::optional<Bytes>(text)) {
    if (const files::WriteResult written = files::WriteFileChecked(sumsPath, text); !written) {
      Fail("SHA256SUMS 无法写入（" + written.reason + "）");
      return;
    }
  }
  listed_ = std::move(wanted);
}

bool Catalogue::SumsWithout(const std::string& path) {
  std::string text;
  for (const auto& [listed, sha256] : listed_)
    if (listed != path) text += ChecksumLine(sha256, listed);
  if (text.empty()) {
    files::DeleteFile(ChecksumsPath(folder_));
    listed_.erase(path);
    return true;
  }
  if (const files::WriteResult written = files::WriteFileChecked(ChecksumsPath(folder_), text);
      !written) {
    Fail("SHA256SUMS 无法写入（" + written.reason + "）");
    return false;
  }
  listed_.erase(path);
  return true;
}

void Catalogue::AppendSum(const std::string& path, const std::string& sha256) {
  if (const files::WriteResult written =
          files::AppendToFile(ChecksumsPath(folder_), ChecksumLine(sha256, path));
      !written) {
    Fail("SHA256SUMS 无法写入（" + written.reason + "）");
    return;
  }
  listed_[path] = sha256;
}

files::WriteResult Catalogue::PlaceLocked(const std::string& path, CatalogueEntry entry,
                                          const std::function<files::WriteResult()>& rename) {
  // SHA256SUMS never vouches for bytes that are not there: the old line goes first.
  if (const auto listed = listed_.find(path);
      listed != listed_.end() && listed->second != entry.sha256 && !SumsWithout(path))
    return failure_;
  bool entering = true;
  {
    db_->Exec("BEGIN");
    Statement placing(db_->handle,
                      "INSERT OR REPLACE INTO placing(path, source, kind, owner, row, size, sha256,"
                      " entered) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    placing.Text(1, path).Bind(2, entry.source).Text(3, entry.kind).Bind(4, entry.owner);
    placing.Bind(5, entry.row).Number(6, entry.size).Text(7, entry.sha256).Number(8, entry.entered);
    const bool inserted = placing.Step() == SQLITE_DONE;
    Reached(Step::BeforePlacingCommit);
    if (!inserted || !db_->Exec("COMMIT")) {
      // The file goes in place all the same: what is saved matters more than the list of it.
      Fail("文件记录无法写入（" + db_->Error() + "）");
      db_->Exec("ROLLBACK");
      entering = false;
    }
  }
  const files::WriteResult renamed = rename();
  if (!renamed) {
    if (entering) {
      Statement forget(db_->handle, "DELETE FROM placing WHERE path = ?1");
      forget.Text(1, path).Step();
    }
    return renamed;
  }
  Reached(Step::AfterRename);
  const std::optional<Text> full = FullPathOf(folder_, path);
  if (const auto facts = full ? files::FactsOf(*full) : std::nullopt) {
    entry.modifiedNs = facts->modifiedNs;
    entry.changedNs = facts->changedNs;
  }
  if (full) touchedFolders_.insert(FolderOf(*full));
  if (entering) {
    db_->Exec("BEGIN");
    Statement forget(db_->handle, "DELETE FROM placing WHERE path = ?1");
    forget.Text(1, path).Step();
    Statement insert(db_->handle, kInsertFile);
    insert.Text(1, path).Bind(2, entry.source).Text(3, entry.kind).Bind(4, entry.owner);
    insert.Bind(5, entry.row).Number(6, entry.size).Text(7, entry.sha256);
    insert.Number(8, entry.modifiedNs).Number(9, entry.changedNs).Number(10, entry.entered);
    insert.Text(11, StateName(FileState::Whole));
    const bool inserted = insert.Step() == SQLITE_DONE;
    Reached(Step::BeforeWholeCommit);
    if (!inserted || !db_->Exec("COMMIT")) {
      // Still entered as being placed, if that much stands: the next opening settles it.
      Fail("文件记录无法写入（" + db_->Error() + "）");
      db_->Exec("ROLLBACK");
    }
  }
  AppendSum(path, entry.sha256);
  return renamed;
}

namespace {

CatalogueEntry EntryOf(const std::string& path, const FileOrigin& origin,
                       const std::string& sha256, long long size) {
  CatalogueEntry entry;
  entry.path = path;
  entry.source = origin.source;
  entry.kind = std::string(origin.kind);
  entry.owner = origin.owner;
  entry.row = origin.row;
  entry.size = size;
  entry.sha256 = sha256;
  entry.entered = Now();
  return entry;
}

}  // namespace

files::WriteResult Catalogue::Place(files::FileReplacement& file, const Text& path,
                                    const FileOrigin& origin, const std::string& sha256,
                                    long long size) {
  const std::string relative = PathOf(path);
  if (relative.empty()) {
    file.Discard();
    return {false, "路径不在账号目录中"};
  }
  if (const std::optional<LocalTime> time = ReadLocalTime(origin.serviceTime))
    file.SetModifiedTime(*time);
  // The bytes reach the disk outside the lock: several workers flush at once.
  if (const files::WriteResult flushed = file.Flush(); !flushed) return flushed;
  std::lock_guard lock(mutex_);
  return PlaceLocked(relative, EntryOf(relative, origin, sha256, size),
                     [&] { return file.Commit(path); });
}

files::WriteResult Catalogue::Write(const Text& path, std::string_view bytes,
                                    const FileOrigin& origin) {
  files::FileReplacement file(path);
  if (!file.Write(bytes)) return file.Status();
  return Place(file, path, origin, Sha256Hex(bytes), static_cast<long long>(bytes.size()));
}

files::WriteResult Catalogue::PlaceWritten(const Text& temporary, const Text& path,
                                           const FileOrigin& origin) {
  const std::string relative = PathOf(path);
  const std::optional<FileDigest> digest = DigestOfFile(temporary);
  if (relative.empty() || !digest) {
    files::DeleteFile(temporary);
    return {false, relative.empty() ? "路径不在账号目录中" : "无法读取写好的文件"};
  }
  if (const std::optional<LocalTime> time = ReadLocalTime(origin.serviceTime))
    files::SetModifiedTime(temporary, *time);
  std::lock_guard lock(mutex_);
  const files::WriteResult placed =
      PlaceLocked(relative, EntryOf(relative, origin, digest->sha256, digest->size),
                  [&] { return files::MoveInto(temporary, path); });
  if (!placed) files::DeleteFile(temporary);
  return placed;
}

files::WriteResult Catalogue::EnterAsItLies(const Text& path, const FileOrigin& origin) {
  const std::string relative = PathOf(path);
  const std::optional<FileDigest> digest = DigestOfFile(path);
  if (relative.empty() || !digest)
    return {false, relative.empty() ? "路径不在账号目录中" : "无法读取文件"};
  std::lock_guard lock(mutex_);
  // Nothing to rename: the file lies there already.
  return PlaceLocked(relative, EntryOf(relative, origin, digest->sha256, digest->size),
                     [] { return files::WriteResult{true, {}}; });
}

files::WriteResult Catalogue::Finish() {
  StopPlacing();
  std::lock_guard lock(mutex_);
  WriteChecksums();
  touchedFolders_.insert(folder_);
  for (const Text& folder : touchedFolders_) files::SyncFolder(folder);
  touchedFolders_.clear();
  bool empty = false;
  {
    Statement any(db_->handle, "SELECT 1 FROM files LIMIT 1");
    empty = any.Step() != SQLITE_ROW;
  }
  // Closed: what was entered stays in the database file alone. Anything entered after this goes
  // to a catalogue in memory and is lost, as it must not happen.
  db_ = std::make_unique<Db>();
  // A job that saved nothing into a folder without a catalogue leaves none.
  if (madeNow_ && empty) files::DeleteFile(CataloguePath(folder_));
  sqlite3_open_v2(":memory:", &db_->handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  db_->Exec(kSchema);
  return failure_;
}
