#pragma once
// The account folder's catalogue: for every file the program saved there, where it lies, what it
// came from (the address; for a page the article's id), its size, SHA-256 and times, and the job
// and row that saved it. An SQLite database in the account folder (QQ空间下载器文件记录.sqlite),
// written in write-ahead-log mode in small transactions, so that a kill at any instant leaves it
// true to the disk:
//   - a file is entered in the same step that puts it in place: first as being placed, then it is
//     renamed into place (its bytes already on the disk), then entered as whole. Opening the
//     catalogue again settles what a kill left between these steps by looking at the file;
//   - what the program makes from what it saved (the indexes, the text copies, the e-books) is
//     made anew by every job that makes it; only what was saved from the network (pages,
//     pictures, photos, videos) is kept from being written over;
//   - SHA256SUMS beside it lists every file the catalogue vouches for, in the format of
//     `sha256sum`, and is kept in step as files are placed: a line is taken out before its file
//     is replaced and added once the new file lies there, so `sha256sum -c SHA256SUMS` passes
//     however a job ends.
// Opening also checks the catalogue against the disk (see CatalogueCheck): temporaries a killed
// run left are removed, files that are gone are no longer listed, and files whose bytes no longer
// match are told apart as changed by the user (kept as they are) or damaged (restored by the next
// download). A text record of an older version of the program is imported once.
//
// Thread-safe: the download engine's workers place files while the job writes its pages.

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "net/Download.h"
#include "platform/FileSystem.h"
#include "text/ArchiveText.h"
#include "text/Text.h"

// What a catalogued file is now.
enum class FileState {
  Whole,    // lies there with the catalogued bytes
  Changed,  // its bytes were changed after it was saved (the user edited it): kept as it is and
            // catalogued with its bytes of now; it no longer stands for what it came from
  Damaged,  // its bytes no longer match, but nobody wrote it (its time is the saved one) or it
            // is empty: the next download of what it came from restores it in place
  Missing,  // no longer on disk: not listed in SHA256SUMS; the next download of what it came
            // from restores it at its path
};

// The kinds of file, as the catalogue names them.
namespace kinds {
inline constexpr std::string_view kPage = "page";
inline constexpr std::string_view kPicture = "picture";
inline constexpr std::string_view kIndex = "index";
inline constexpr std::string_view kText = "text";
inline constexpr std::string_view kChm = "chm";
inline constexpr std::string_view kEpub = "epub";
inline constexpr std::string_view kPhoto = "photo";
inline constexpr std::string_view kGallery = "gallery";
inline constexpr std::string_view kVideo = "video";
// Taken over from an older record or from SHA256SUMS, where the kind was not written.
inline constexpr std::string_view kUnknown = "file";
}  // namespace kinds

struct CatalogueEntry {
  std::string path;  // below the account folder, UTF-8, '/' between the parts, as on disk
  Text source;       // the address it came from; a page's article id; empty for a file the
                     // program made itself (an index, a text copy, an e-book)
  std::string kind;  // kinds::
  Text owner;        // the article (its blog id) of a picture, the album folder of a photo
  Text row;          // the number of the row it came from, as the list showed it
  long long size = 0;
  std::string sha256;
  long long modifiedNs = 0;  // the file's times when it was last looked at (FileFacts)
  long long changedNs = 0;
  long long entered = 0;  // seconds since 1970-01-01 UTC
  FileState state = FileState::Whole;
};

// Where a file comes from, as it is entered.
struct FileOrigin {
  Text source;
  std::string_view kind;
  Text owner;
  Text row;
  // The time the service wrote for it (上传时间, pubTime): the file carries it, read as local
  // time. Empty, or a time that cannot be read, leaves the time of saving.
  Text serviceTime;
};

// What opening found, for the job's closing message.
struct CatalogueCheck {
  int temporaries = 0;  // temporaries of an earlier run removed
  int gone = 0;         // catalogued files no longer on disk, no longer listed
  std::string goneExample;
  int changed = 0;  // files found changed since they were saved, kept as they are
  std::string changedExample;
  int damaged = 0;  // files found damaged, to be restored
  int settled = 0;  // files a killed run had put in place before it could enter them
  int imported = 0;  // entries taken over from an older record or from SHA256SUMS
  bool rebuilt = false;  // the database could not be read: set aside and made anew
};

class Catalogue {
 public:
  // Opens the catalogue of an existing account folder, making it when there is none, and checks
  // it against the disk. Never stops a job: a catalogue that cannot be opened says why in
  // Failure(), and every write then still puts its file in place.
  explicit Catalogue(Text accountFolder);
  // Closes the database (its log folded into it).
  ~Catalogue();
  Catalogue(const Catalogue&) = delete;
  Catalogue& operator=(const Catalogue&) = delete;

  const Text& Folder() const { return folder_; }
  const CatalogueCheck& Check() const { return check_; }
  // Every entry, by path.
  std::vector<CatalogueEntry> Entries() const;

  // The entry's full path (GBK, backslashes); nothing for a path that is not a file name inside
  // the account folder.
  std::optional<Text> FullPath(std::string_view path) const;
  // The entry path of a full path; empty when it is not a file name inside the account folder.
  std::string PathOf(const Text& fullPath) const;

  // Puts a body written into `file` (a temporary beside its target) in place at `path` (a full
  // path in the account folder), replacing what lies there, and enters it as from `origin`;
  // sha256 and size are the body's. The file's bytes are on the disk before its name is.
  files::WriteResult Place(files::FileReplacement& file, const Text& path, const FileOrigin& origin,
                           const std::string& sha256, long long size);
  // How a body is put in place once its bytes are on the disk: Place (or PlaceFetched) with
  // what it decides from the head, SHA-256 and size.
  using Placer = std::function<Placement(files::FileReplacement& file, std::string_view head,
                                         const std::string& sha256, long long size)>;
  // Puts a body in place on the catalogue's own thread: the bytes of every body waiting are
  // flushed to the disk, then each is placed by `place` and `placed` is told where it went. A
  // download's worker hands its body over here and goes on to its next request at once.
  void PlaceLater(FinishedBody body, Placer place, std::function<void(Placement)> placed);

  // Writes bytes as the whole file at path (replacing it) and enters it.
  files::WriteResult Write(const Text& path, std::string_view bytes, const FileOrigin& origin);
  // Puts a file another program wrote (a temporary in the same folder) in place at path.
  files::WriteResult PlaceWritten(const Text& temporary, const Text& path, const FileOrigin& origin);
  // Enters a file that lies at path already and holds the bytes of origin: an earlier run's file
  // of unknown origin found to be the very file, or a file another program wrote there.
  files::WriteResult EnterAsItLies(const Text& path, const FileOrigin& origin);


  // Waits until every body handed to PlaceLater lies in place (or failed). Then writes SHA256SUMS
  // anew in path order, flushes the folders files were put into and closes the
  // database (its log folded into it, so only the database file stays). The end of every job that
  // writes: nothing is entered after it.
  files::WriteResult Finish();

  // The first failure to keep the catalogue or SHA256SUMS, with the folder and the system's
  // reason; ok while there was none.
  const files::WriteResult& Failure() const { return failure_; }

  // Points in the placing of a file, for tests that kill the process there.
  enum class Step { BeforePlacingCommit, AfterRename, BeforeWholeCommit };
  using StepHook = void (*)(Step);
  static void SetStepHook(StepHook hook);

 private:
  struct Db;
  void Open();
  void Import();
  void Settle();
  void WriteChecksums();
  void Fail(std::string reason);
  files::WriteResult Enter(const std::string& path, const CatalogueEntry& entry, bool replacing);
  files::WriteResult PlaceLocked(const std::string& path, CatalogueEntry entry,
                                 const std::function<files::WriteResult()>& rename);
  bool SumsWithout(const std::string& path);
  void AppendSum(const std::string& path, const std::string& sha256);

  // The thread of PlaceLater and what waits for it.
  struct Waiting {
    FinishedBody body;
    Placer place;
    std::function<void(Placement)> placed;
  };
  void PlaceWaiting();
  void StopPlacing();
  std::mutex waitingMutex_;
  std::condition_variable waitingChanged_;
  std::deque<Waiting> waiting_;
  bool placing_ = true;
  std::thread placer_;

  Text folder_;
  bool madeNow_ = false;  // the database file did not exist before this job
  mutable std::mutex mutex_;
  std::unique_ptr<Db> db_;
  CatalogueCheck check_;
  files::WriteResult failure_{true, {}};
  // What SHA256SUMS holds now, by path.
  std::map<std::string, std::string> listed_;
  std::set<Text> touchedFolders_;
};

// The catalogue's file name (GBK) and path, and SHA256SUMS's path, in an account folder.
Text CatalogueName();
Text CataloguePath(const Text& accountFolder);
Text ChecksumsPath(const Text& accountFolder);
// The text record of an older version of the program, which the catalogue takes over.
Text FileRecordName();

// Gives the file at path the time the service wrote for it (上传时间, pubTime: see
// ReadLocalTime), read as local time. A time that cannot be read leaves the time of saving.
bool StampServiceTime(const Text& path, std::string_view serviceTime);
