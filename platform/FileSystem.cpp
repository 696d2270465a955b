#include "platform/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <ctime>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <random>
#include <string>
#include <system_error>

#include "platform/Gbk.h"
#include "text/PathRules.h"

namespace fs = std::filesystem;
using path_rules::HasDrivePrefix;
using path_rules::MatchesWildcard;
using path_rules::SplitOnBackslash;

namespace files {
namespace {

std::string RandomSuffix() {
  thread_local std::mt19937_64 generator{std::random_device{}()};
  static const char digits[] = "0123456789abcdef";
  std::uint64_t v = generator();
  std::string s;
  for (int i = 0; i < 12; ++i, v >>= 4) s += digits[v & 15];
  return s;
}

// A temporary name beside `target`, short enough for any file system that takes the target.
fs::path TemporaryBeside(const fs::path& target) {
  std::string stem = target.filename().string();
  constexpr std::size_t kMaxStem = 180;
  if (stem.size() > kMaxStem) {
    std::size_t cut = kMaxStem;
    while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80)
      --cut;  // UTF-8 boundary
    stem.resize(cut);
  }
  return target.parent_path() / ("." + stem + ".part-" + RandomSuffix());
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

WriteResult Failure(int error) { return {false, std::generic_category().message(error)}; }

WriteResult PathRefused() { return {false, "路径无效"}; }

// `local` read as the machine's local time; nothing when that time does not exist here.
std::optional<std::time_t> LocalTimeOf(const LocalTime& local) {
  std::tm tm{};
  tm.tm_year = local.year - 1900;
  tm.tm_mon = local.month - 1;
  tm.tm_mday = local.day;
  tm.tm_hour = local.hour;
  tm.tm_min = local.minute;
  tm.tm_sec = local.second;
  tm.tm_isdst = -1;  // whatever the zone's rule for that day says
  const std::time_t when = std::mktime(&tm);
  if (when == static_cast<std::time_t>(-1)) return std::nullopt;
  return when;
}

// Creates a new temporary file beside `target`; its descriptor, or -1 with errno set.
int CreateTemporaryBeside(const fs::path& target, fs::path& temporary) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    temporary = TemporaryBeside(target);
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Fills a new temporary file beside `target` with `fill` (which leaves errno set when it
// fails), then moves it over `target`. On any failure the temporary is removed and `target`
// keeps what it held.
WriteResult ReplaceThroughTemporary(const fs::path& target, const std::function<bool(int)>& fill) {
  if (target.filename().empty()) return PathRefused();
  fs::path temporary;
  int fd = CreateTemporaryBeside(target, temporary);
  if (fd < 0) return Failure(errno);
  int error = 0;
  errno = 0;
  if (!fill(fd)) error = errno ? errno : EIO;
  // On the disk before the name: a power cut must not leave an empty file where a whole one was.
  if (!error && ::fdatasync(fd) != 0) error = errno;
  if (::close(fd) != 0 && !error) error = errno;
  // rename() never puts a file in place of a folder (EISDIR).
  if (!error && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error) {
    ::unlink(temporary.c_str());
    return Failure(error);
  }
  return {true, {}};
}


}  // namespace

std::optional<fs::path> NativePath(const Text& path) {
  if (path.empty() || HasDrivePrefix(path)) return std::nullopt;
  // Convert first: in UTF-8 a backslash byte is always a backslash.
  std::optional<std::string> utf8 = ToUtf8Strict(path);
  if (!utf8) return std::nullopt;
  std::string native = std::move(*utf8);
  std::replace(native.begin(), native.end(), '\\', '/');
  return fs::path(native);
}

std::optional<Text> SafeJoin(const Text& folder, const Text& relative) {
  // An empty folder would turn "\x" into the root of the disk.
  if (folder.empty() || relative.empty()) return std::nullopt;
  // A folder ending in a lone lead byte would swallow the joining backslash.
  if (!ToUtf8Strict(folder)) return std::nullopt;
  if (relative[0] == '\\' || relative[0] == '/' || HasDrivePrefix(relative)) return std::nullopt;
  // The parts are judged as NativePath will see them: after the conversion, where a trail
  // byte 0x5C has become part of its character.
  std::optional<std::string> utf8 = ToUtf8Strict(relative);
  if (!utf8) return std::nullopt;
  for (std::string_view part : SplitOnBackslash(*utf8)) {
    if (part.empty() || part == "." || part == "..") return std::nullopt;
    if (part.find('/') != std::string_view::npos) return std::nullopt;
  }
  return folder + "\\" + relative;
}

bool CreateFolder(const Text& path) {
  auto native = NativePath(path);
  if (!native) return false;
  ::mkdir(native->c_str(), 0777);  // one level only: fails when the parent is missing
  std::error_code ec;
  return fs::is_directory(*native, ec);
}

bool Exists(const Text& path) {
  auto native = NativePath(path);
  std::error_code ec;
  return native && fs::exists(*native, ec);
}

bool IsFolder(const Text& path) {
  auto native = NativePath(path);
  std::error_code ec;
  return native && fs::is_directory(*native, ec);
}

FolderCheck MakeWritableFolder(const Text& path) {
  FolderCheck check;
  const auto native = NativePath(path);
  if (!native) {
    check.problem = FolderCheck::Problem::NotCreated;
    check.error = EINVAL;
    return check;
  }
  if (!IsFolder(path)) {
    // One level, as every folder of the program is made.
    const int made = ::mkdir(native->c_str(), 0777);
    const int error = errno;
    if (made != 0 && !IsFolder(path)) {  // another may have made it meanwhile
      check.problem = FolderCheck::Problem::NotCreated;
      check.error = error;
      return check;
    }
  }
  if (::access(native->c_str(), W_OK | X_OK) != 0) {
    check.problem = FolderCheck::Problem::NotWritable;
    check.error = errno;
  }
  return check;
}

std::string SystemErrorText(int error) { return std::generic_category().message(error); }

bool WriteFile(const Text& path, std::string_view bytes) {
  return WriteFileChecked(path, bytes).ok;
}

WriteResult WriteFileChecked(const Text& path, std::string_view bytes) {
  auto native = NativePath(path);
  if (!native) return PathRefused();
  return ReplaceThroughTemporary(*native, [&](int fd) { return WriteAll(fd, bytes); });
}

FileReplacement::FileReplacement(const Text& target) {
  auto native = NativePath(target);
  if (!native || native->filename().empty()) {
    status_ = PathRefused();
    return;
  }
  target_ = *native;
  fd_ = CreateTemporaryBeside(target_, temporary_);
  status_ = fd_ < 0 ? Failure(errno) : WriteResult{true, {}};
}

FileReplacement::~FileReplacement() { Discard(); }

void FileReplacement::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!finished_ && !temporary_.empty()) ::unlink(temporary_.c_str());
  finished_ = true;
}

bool FileReplacement::SetModifiedTime(const LocalTime& local) {
  if (!status_ || finished_) return false;
  const std::optional<std::time_t> when = LocalTimeOf(local);
  if (!when) return false;
  const struct timespec times[2] = {{0, UTIME_OMIT}, {*when, 0}};
  return ::futimens(fd_, times) == 0;
}

WriteResult FileReplacement::Flush() {
  if (!status_ || finished_) return status_;
  if (::fdatasync(fd_) != 0) {
    status_ = Failure(errno);
    Discard();
    return status_;
  }
  flushed_ = true;
  return status_;
}

bool FileReplacement::Write(std::string_view piece) {
  if (!status_ || finished_) return false;
  if (!WriteAll(fd_, piece)) {
    status_ = Failure(errno);
    Discard();
    return false;
  }
  return true;
}

WriteResult FileReplacement::Commit() { return Commit(Text()); }

WriteResult FileReplacement::Commit(const Text& finalPath) {
  if (!status_) return status_;
  if (finished_) return {false, "已经完成"};
  fs::path destination = target_;
  if (!finalPath.empty()) {
    auto native = NativePath(finalPath);
    if (!native || native->filename().empty()) {
      status_ = PathRefused();
      Discard();
      return status_;
    }
    destination = *native;
  }
  if (!flushed_ && !Flush()) return status_;
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 || ::rename(temporary_.c_str(), destination.c_str()) != 0) {
    status_ = Failure(errno);
    Discard();
    return status_;
  }
  finished_ = true;
  return status_;
}

std::optional<FileFacts> FactsOf(const Text& path) {
  auto native = NativePath(path);
  struct stat st;
  if (!native || ::stat(native->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  auto ns = [](const struct timespec& t) {
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
  };
  return FileFacts{static_cast<long long>(st.st_size), static_cast<long long>(st.st_mtime),
                   ns(st.st_mtim), ns(st.st_ctim)};
}

bool SetModifiedTime(const Text& path, const LocalTime& local) {
  auto native = NativePath(path);
  const std::optional<std::time_t> when = LocalTimeOf(local);
  if (!native || !when) return false;
  const struct timespec times[2] = {{0, UTIME_OMIT}, {*when, 0}};
  return ::utimensat(AT_FDCWD, native->c_str(), times, 0) == 0;
}

WriteResult MoveInto(const Text& temporary, const Text& path) {
  auto from = NativePath(temporary);
  auto to = NativePath(path);
  if (!from || !to || to->filename().empty()) return PathRefused();
  const int fd = ::open(from->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Failure(errno);
  int error = ::fdatasync(fd) == 0 ? 0 : errno;
  ::close(fd);
  if (!error && ::rename(from->c_str(), to->c_str()) != 0) error = errno;
  return error ? Failure(error) : WriteResult{true, {}};
}

WriteResult AppendToFile(const Text& path, std::string_view bytes) {
  auto native = NativePath(path);
  if (!native) return PathRefused();
  const int fd = ::open(native->c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return Failure(errno);
  struct stat st;
  const bool sized = ::fstat(fd, &st) == 0;
  int error = WriteAll(fd, bytes) ? 0 : errno;
  // A full disk may take part of the bytes: the file goes back to what it held.
  if (error && sized) (void)::ftruncate(fd, st.st_size);
  if (::close(fd) != 0 && !error) error = errno;
  return error ? Failure(error) : WriteResult{true, {}};
}

bool Rename(const Text& from, const Text& to) {
  auto a = NativePath(from);
  auto b = NativePath(to);
  return a && b && ::rename(a->c_str(), b->c_str()) == 0;
}

std::optional<Text> TemporaryNameBeside(const Text& target) {
  const auto native = NativePath(target);
  if (!native || native->filename().empty()) return std::nullopt;
  // The same name as the writes above give, in the program's own form of a path.
  const Text name = FileNameOf(target);
  const Text folder = target.substr(0, target.size() - name.size());
  const std::string temporary = TemporaryBeside(*native).filename().string();
  return folder + ToGbk(temporary);
}

bool IsTemporaryName(std::string_view name) {
  constexpr std::string_view kPart = ".part-";
  constexpr std::size_t kSuffix = 12;
  // A library writing one of ours writes its own temporary beside it, six characters after a dot.
  if (const std::size_t dot = name.rfind('.');
      dot != std::string_view::npos && name.size() - dot == 7 &&
      name.substr(0, dot).find(kPart) != std::string_view::npos &&
      std::all_of(name.begin() + static_cast<std::ptrdiff_t>(dot) + 1, name.end(),
                  [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }))
    name = name.substr(0, dot);
  if (name.size() < 1 + kPart.size() + kSuffix || name[0] != '.') return false;
  const std::string_view suffix = name.substr(name.size() - kSuffix);
  if (name.substr(name.size() - kSuffix - kPart.size(), kPart.size()) != kPart) return false;
  return std::all_of(suffix.begin(), suffix.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

int RemoveTemporaries(const Text& folder) {
  auto native = NativePath(folder);
  if (!native) return 0;
  int removed = 0;
  std::error_code ec;
  // Links are not followed: a link inside the account folder may lead anywhere.
  fs::recursive_directory_iterator it(*native, fs::directory_options::none, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (!it->is_regular_file(typeError) || it->is_symlink(typeError)) continue;
    if (IsTemporaryName(it->path().filename().string()) && ::unlink(it->path().c_str()) == 0)
      ++removed;
  }
  return removed;
}

bool SyncFolder(const Text& folder) {
  auto native = NativePath(folder);
  if (!native) return false;
  const int fd = ::open(native->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

bool ReadPieces(const Text& path, const std::function<bool(std::string_view)>& take) {
  auto native = NativePath(path);
  if (!native) return false;
  int fd = ::open(native->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  char buffer[65536];
  while (ok) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    ok = take(std::string_view(buffer, static_cast<std::size_t>(n)));
  }
  ::close(fd);
  return ok;
}

std::optional<Bytes> ReadFile(const Text& path) {
  auto native = NativePath(path);
  if (!native) return std::nullopt;
  int fd = ::open(native->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  Bytes bytes;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

bool CopyFile(const Text& from, const Text& to) {
  auto source = NativePath(from);
  auto target = NativePath(to);
  if (!source || !target) return false;
  int in = ::open(source->c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat st;
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(in);
    return false;
  }
  // Streamed: the video copies can be large.
  bool ok = !!ReplaceThroughTemporary(*target, [in](int out) {
    char buffer[65536];
    for (;;) {
      ssize_t n = ::read(in, buffer, sizeof buffer);
      if (n < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      if (n == 0) return true;
      if (!WriteAll(out, std::string_view(buffer, static_cast<std::size_t>(n)))) return false;
    }
  });
  ::close(in);
  return ok;
}

bool DeleteFile(const Text& path) {
  auto native = NativePath(path);
  return native && ::unlink(native->c_str()) == 0;
}

std::vector<FoundEntry> FindEntries(const Text& folder, const Text& pattern) {
  std::vector<FoundEntry> found;
  auto native = NativePath(folder);
  if (!native) return found;
  std::error_code ec;
  fs::directory_iterator it(*native, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string utf8 = it->path().filename().string();
    // A name GBK cannot hold would come back as a different name that opens nothing.
    Text name = ToGbk(utf8);
    auto back = ToUtf8Strict(name);
    if (!back || *back != utf8) continue;
    if (!MatchesWildcard(name, pattern)) continue;
    std::error_code typeError;
    found.push_back({name, it->is_directory(typeError)});
  }
  std::sort(found.begin(), found.end(),
            [](const FoundEntry& a, const FoundEntry& b) { return a.name < b.name; });
  return found;
}

}  // namespace files
