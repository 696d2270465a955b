// The download side of the album tab: DownloadPhotos on the download engine's pool.
#include <algorithm>
#include <optional>
#include <set>

#include "album/AlbumCatalogue.h"
#include "album/AlbumHandlers.h"
#include "album/PhotoCount.h"
#include "album/PhotoGallery.h"
#include "album/PhotoPaths.h"
#include "jobs/AccountFolderCheck.h"
#include "jobs/FileRecord.h"
#include "jobs/MainWindowInputs.h"
#include "net/Download.h"
#include "net/Engine.h"
#include "platform/FileSystem.h"
#include "text/ArchiveText.h"
#include "widgets/DesktopEffects.h"
#include "widgets/JobStatus.h"
#include "widgets/QtText.h"
#include "widgets/ReportList.h"
#include "widgets/Waits.h"

namespace {

// A row that is not fetched at all, told like the engine's own refusals.
DownloadOutcome NotFetched(const char* reasonUtf8) {
  DownloadOutcome outcome;
  outcome.status = DownloadStatus::RefusedPath;
  outcome.reason = reasonUtf8;
  return outcome;
}

}  // namespace

void DownloadPhotos(const AlbumControls& c) {
  ReportList* photoList = c.photoList;
  const std::optional<Text> accountFolder = ConfirmedAccountFolder(c.main);
  if (!accountFolder) return;
  FileRecord record(*accountFolder);

  // Every row is read here, on this thread: the workers get an address and a path and never
  // look at the list. A row that cannot be fetched carries its outcome instead of a request.
  const int total = std::max(0, PhotoTotal());
  std::vector<std::optional<Text>> paths(static_cast<std::size_t>(total));
  std::vector<Text> wanted;
  for (int row = 0; row < total; ++row) {
    paths[row] = PhotoFilePath(*accountFolder, photoList->Cell(row, 2), photoList->Cell(row, 1),
                               photoList->Cell(row, 0));
    if (paths[row]) wanted.push_back(*paths[row]);
  }
  // Rows of one path (same-named albums with photos of one name and number): the first keeps
  // it, each later one gets " (2)", " (3)" ... before ".jpg".
  NameGiver names(wanted);
  constexpr std::string_view kExtension = ".jpg";
  std::vector<DownloadRequest> requests(static_cast<std::size_t>(total));
  std::vector<std::optional<DownloadOutcome>> ready(static_cast<std::size_t>(total));
  std::vector<bool> renamed(static_cast<std::size_t>(total));
  std::set<Text> albumFolders;
  for (int row = 0; row < total; ++row) {
    if (!paths[row]) {
      ready[row] = NotFetched("相册名或相片名不能用作文件名");
      continue;
    }
    const Text target =
        names.Give(paths[row]->substr(0, paths[row]->size() - kExtension.size()), Text(kExtension));
    renamed[row] = target != *paths[row];
    const Text address = photoList->Cell(row, 4);
    // What an earlier press saved from this address is kept; a file there from another address
    // (the album changed since) is replaced.
    if (record.Holds(target, address)) {
      DownloadOutcome kept;
      kept.status = DownloadStatus::AlreadyThere;
      kept.savedPath = target;
      ready[row] = std::move(kept);
      continue;
    }
    const Text album = photoList->Cell(row, 2);
    if (albumFolders.insert(album).second)
      files::CreateFolder(*AlbumFolderPath(*accountFolder, album));
    requests[row].address = address;
    requests[row].target = target;
  }

  DownloadTally tally;
  std::vector<DownloadOutcome> outcomes;  // for the gallery
  outcomes.reserve(requests.size());
  int renamedSaved = 0;
  Text renamedExample;
  bool stopped = false;
  {
    JobStatus status(c.main.statusBar, QStringLiteral("相片"));
    RunDownloads(
        requests.size(),
        [&](std::size_t row) {
          if (ready[row]) return DownloadFuture::Ready(std::move(*ready[row]));
          return Downloads().Submit(std::move(requests[row]), status.Stop());
        },
        status, tally,
        // The selection follows the photos as they end, as it followed the rows they were read
        // from.
        [&](std::size_t row, const DownloadOutcome& outcome) {
          const int r = static_cast<int>(row);
          photoList->SetCurrentRow(r);
          outcomes.push_back(outcome);
          if (outcome.status != DownloadStatus::Saved) return;
          record.Enter(outcome.savedPath, photoList->Cell(r, 4), outcome.received, outcome.sha256);
          // The photo carries the time it was uploaded, as photo applications sort by it.
          StampServiceTime(outcome.savedPath, photoList->Cell(r, 3));
          if (renamed[row] && renamedSaved++ == 0) renamedExample = FileNameOf(outcome.savedPath);
        });
    stopped = status.Stopped();
  }
  // The gallery shows what now lies on disk, before the message tells the end; a stopped download
  // shows the photos it did not save as not saved.
  const files::WriteResult gallery =
      WritePhotoGallery(*accountFolder, QqNumberOf(c.main), *photoList, outcomes, record);
  QString done = stopped ? ToQString(PhotosStoppedMessage(tally.Saved(), tally.AlreadyThere(),
                                                          tally.Failed() + tally.Stopped()))
                         : ToQString(PhotosDoneMessage(tally.AlreadyThere(), tally.Failed(),
                                                       tally.MostCommonReason()));
  done += SavedUnderAnotherName(renamedSaved, QStringLiteral("张相片"), renamedExample);
  if (!gallery)
    done +=
        QStringLiteral("\n相册目录.html 未能写入：%1").arg(QString::fromStdString(gallery.reason));
  done += RecordNotSaved(record.Save());
  Desktop().ShowMessage(c.main.window, done);
  if (stopped) return;
  OpenAccountFolder(c.main);
}
