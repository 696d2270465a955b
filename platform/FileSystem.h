#pragma once
// The file system as the program sees it: every path is a GBK text with backslashes between its
// parts ("D:\dl12345\生活\春游3.html"). This layer turns such a text into a native path
// (backslash -> separator, GBK -> UTF-8 file names) and carries out every file access. File
// contents stay bytes exactly as given.
//
// Names that come from the network are joined with SafeJoin, which refuses any part that would
// leave the folder it is meant to stay in; a refused path fails like a name the file system
// refuses.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/ArchiveText.h"
#include "text/Text.h"

namespace files {

// The native path of a GBK path text; nothing when the text is not valid GBK.
std::optional<std::filesystem::path> NativePath(const Text& path);

// folder + "\" + relative, where relative ("生活\春游3.html") may hold several parts. Nothing
// when a part of relative is empty, "." or "..", when relative starts with a separator or a
// drive prefix ("C:"), or when a part holds "/" (a separator here).
std::optional<Text> SafeJoin(const Text& folder, const Text& relative);

// One level: the parent must exist. True when the folder exists afterwards.
bool CreateFolder(const Text& path);
bool Exists(const Text& path);
bool IsFolder(const Text& path);

// Whether a folder is ready to be written into, and why not.
struct FolderCheck {
  enum class Problem { None, NotCreated, NotWritable };
  Problem problem = Problem::None;
  int error = 0;  // the system's error number when there is a problem
  explicit operator bool() const { return problem == Problem::None; }
};
// Creates the folder (one level) unless it exists, then checks that files can be made in it.
FolderCheck MakeWritableFolder(const Text& path);
// The system's own words for an error number ("No such file or directory").
std::string SystemErrorText(int error);

// Writes the whole file through a temporary name in the same folder, flushed to the disk, then
// moves it into place: a failed write, a kill or a power cut leaves any earlier file of that name
// untouched, never a file only partly there.
bool WriteFile(const Text& path, std::string_view bytes);

// Whether a write succeeded, and why not.
struct WriteResult {
  bool ok = false;
  std::string reason;  // UTF-8, the system's words ("No space left on device") when !ok
  explicit operator bool() const { return ok; }
};
// WriteFile with the reason of a failure.
WriteResult WriteFileChecked(const Text& path, std::string_view bytes);

// A file written piece by piece into a temporary file beside `target` and put in place by
// Commit only: until then, and after any failure, the target keeps what it held. Whatever is
// not committed is removed when the object goes. Memory stays flat for any size.
class FileReplacement {
 public:
  explicit FileReplacement(const Text& target);  // creates the temporary; see Status()
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // ok while every step so far has succeeded; otherwise the first failure.
  const WriteResult& Status() const { return status_; }
  bool Write(std::string_view piece);
  // Gives the file the modification time `local` (read as the machine's local time) before it is
  // put in place, so that it never lies there with another time. False when the time does not
  // exist here; the file is still good then.
  bool SetModifiedTime(const LocalTime& local);
  // Flushes the bytes written so far to the disk (once is enough before Commit, which does it
  // itself when it was not done).
  WriteResult Flush();
  // Flushes the file to the disk and moves it into place at the target, or at finalPath (a name
  // in the same folder), replacing what lies there. Once only; a failed Status() is returned as
  // it is. The folder's own entry is not flushed: SyncFolder does that, for many files at once.
  WriteResult Commit();
  WriteResult Commit(const Text& finalPath);
  // Gives up the file: the temporary goes, the target keeps what it held.
  void Discard();

 private:

  std::filesystem::path target_;
  std::filesystem::path temporary_;
  int fd_ = -1;
  bool finished_ = false;
  bool flushed_ = false;
  WriteResult status_;
};

// Moves a file written by someone else in the same folder (a temporary) into place at path,
// its bytes flushed to the disk first; path's earlier file is replaced.
WriteResult MoveInto(const Text& temporary, const Text& path);
// Appends bytes at the end of the file, making it when there is none; a failed append leaves the
// file as it was.
WriteResult AppendToFile(const Text& path, std::string_view bytes);
// Renames a file or folder (same file system); false when it cannot.
bool Rename(const Text& from, const Text& to);

// A fresh name for a temporary beside target (nothing is made there), for a file another
// program writes before it is put in place; nothing when target is no path here.
std::optional<Text> TemporaryNameBeside(const Text& target);

// Whether a name is one of the temporaries the writes above leave beside their target while they
// run (".name.part-0123456789ab", or a library's own temporary beside one of them:
// ".name.part-0123456789ab.Ab3xYz"): what a killed run leaves behind.
bool IsTemporaryName(std::string_view fileName);
// Removes every such temporary in folder and its subfolders (links are not followed); how many.
int RemoveTemporaries(const Text& folder);
// Flushes the folder's own entries (the names just renamed into it) to the disk.
bool SyncFolder(const Text& folder);
// The whole file, or nothing when it cannot be read.
std::optional<Bytes> ReadFile(const Text& path);

// What the system knows of a regular file.
struct FileFacts {
  long long size = 0;
  long long modified = 0;  // seconds since 1970-01-01 00:00 UTC
  // The same to the nanosecond, and the time of the last change of the file or of what the system
  // knows of it (a write, a new time, a rename): together with the size they tell whether the
  // file may have changed since it was last looked at, without reading it.
  long long modifiedNs = 0;
  long long changedNs = 0;
};
// Nothing when the path names no regular file.
std::optional<FileFacts> FactsOf(const Text& path);
// Sets the file's modification time to `local` read as the machine's local time; the bytes and
// the access time stay. False when the time does not exist here or the file cannot be changed.
bool SetModifiedTime(const Text& path, const LocalTime& local);
// Hands the file's bytes to `take` piece by piece (memory stays flat for any size); false when
// the file cannot be read whole or `take` says to stop.
bool ReadPieces(const Text& path, const std::function<bool(std::string_view)>& take);
bool CopyFile(const Text& from, const Text& to);  // replaces `to`
bool DeleteFile(const Text& path);

struct FoundEntry {
  Text name;  // GBK
  bool isFolder = false;
};
// The entries of folder whose names match pattern ("*.flv", "*.*"; '*' and '?' as wildcards).
std::vector<FoundEntry> FindEntries(const Text& folder, const Text& pattern);

}  // namespace files
