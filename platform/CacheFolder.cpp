#include "platform/CacheFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QStandardPaths>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Gbk.h"

namespace {

namespace fs = std::filesystem;

// The program path of a native one: "/home/u/.cache/x" as "\home\u\.cache\x". Nothing when a
// character of it has no GBK form.
std::optional<Text> ProgramPath(const QString& native) {
  const std::string utf8 = QDir::cleanPath(native).toStdString();
  Text gbk = ToGbk(utf8);
  const auto back = ToUtf8Strict(gbk);
  if (!back || *back != utf8) return std::nullopt;
  for (char& c : gbk)
    if (c == '/') c = '\\';  // never a GBK trail byte (those start at 0x40)
  return gbk;
}

// Makes `path` a folder that only this user can enter, or checks that the one there is one:
// a real folder (no link), the user's own, its mode then narrowed to 0700. Empty when it is
// fit; otherwise why not (UTF-8).
std::string MakePrivateFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
    return path + " 无法创建（" + std::strerror(errno) + "）";
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return path + " 无法读取（" + std::strerror(errno) + "）";
  if (S_ISLNK(st.st_mode)) return path + " 是符号链接，不是本程序自己的文件夹";
  if (!S_ISDIR(st.st_mode)) return path + " 不是文件夹";
  if (st.st_uid != ::geteuid()) return path + " 属于另一个用户";
  // Ours and no link: no one else can put anything in its place (the temporary folder lets only
  // an entry's owner move it).
  if ((st.st_mode & 07777) != 0700 && ::chmod(path.c_str(), 0700) != 0)
    return path + " 无法设为只有本用户可用（" + std::strerror(errno) + "）";
  return std::string();
}

// $XDG_RUNTIME_DIR when it is what it should be: an absolute path to a real folder of this
// user's that no one else can enter.
std::optional<std::string> RuntimeFolder() {
  const char* value = std::getenv("XDG_RUNTIME_DIR");
  if (!value || value[0] != '/') return std::nullopt;
  struct stat st {};
  if (::lstat(value, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
      (st.st_mode & 077) != 0)
    return std::nullopt;
  return std::string(value);
}

// A folder of the program's own outside the cache directory, and its video-cache folder, made
// private; nothing (and why) when either is not fit.
std::optional<Text> PrivateVideoCache(std::string* whyNot) {
  std::string base;
  if (const auto runtime = RuntimeFolder()) {
    base = *runtime + "/qzone-downloader";
  } else {
    base = QDir::tempPath().toStdString() + "/qzone-downloader-" + std::to_string(::geteuid());
  }
  const auto folder = ProgramPath(QString::fromStdString(base + "/video-cache"));
  std::string why = folder ? MakePrivateFolder(base) : base + " 的名字不能用 GBK 写出";
  if (why.empty()) why = MakePrivateFolder(base + "/video-cache");
  if (!why.empty()) {
    if (whyNot) *whyNot = why;
    return std::nullopt;
  }
  return folder;
}

}  // namespace

std::optional<Text> ProgramVideoCacheFolder(std::string* whyNot) {
  const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  auto folder = base.isEmpty() ? std::nullopt : ProgramPath(base + QStringLiteral("/video-cache"));
  if (!folder) return PrivateVideoCache(whyNot);
  // The user's own cache directory: only the user writes there.
  if (const auto native = files::NativePath(*folder))
    QDir().mkpath(QString::fromStdString(native->string()));
  return folder;
}

bool DeleteCachedFile(const Text& folder, const Text& path) {
  const auto base = files::NativePath(folder);
  const auto file = files::NativePath(path);
  if (!base || !file) return false;
  fs::path root = base->lexically_normal();
  if (!root.has_filename()) root = root.parent_path();  // "...\video-cache\" as scanned
  const fs::path relative = file->lexically_normal().lexically_relative(root);
  std::vector<std::string> parts;
  for (const fs::path& part : relative) {
    const std::string name = part.string();
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
      return false;
    parts.push_back(name);
  }
  if (parts.empty()) return false;
  // Every folder is opened without following a link, from the cache folder down.
  int dir = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  for (std::size_t i = 0; dir >= 0 && i + 1 < parts.size(); ++i) {
    const int next =
        ::openat(dir, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    ::close(dir);
    dir = next;
  }
  if (dir < 0) return false;
  const bool deleted = ::unlinkat(dir, parts.back().c_str(), 0) == 0;
  ::close(dir);
  return deleted;
}
