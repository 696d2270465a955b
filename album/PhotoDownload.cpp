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
#include "jobs/MainWindowInputs.h"
#include "net/Download.h"
#include "net/Engine.h"
#include "platform/FileSystem.h"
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

  // Every row is read here, on this thread: the workers get an address and a path and never
  // look at the list. A row that cannot be fetched carries its outcome instead of a request.
  const int total = std::max(0, PhotoTotal());
  std::vector<DownloadRequest> requests(static_cast<std::size_t>(total));
  std::vector<std::optional<DownloadOutcome>> refused(static_cast<std::size_t>(total));
  std::set<Text> targets;
  std::set<Text> albumFolders;
  for (int row = 0; row < total; ++row) {
    const Text album = photoList->Cell(row, 2);
    const std::optional<Text> target =
        PhotoFilePath(*accountFolder, album, photoList->Cell(row, 1), photoList->Cell(row, 0));
    if (!target) {
      refused[row] = NotFetched("相册名或相片名不能用作文件名");
      continue;
    }
    // Two rows of one path (same-named albums with photos of one name and number) would leave
    // one of them on disk anyway; the first keeps the name and the other is told as not saved.
    if (!targets.insert(*target).second) {
      refused[row] = NotFetched("与另一张相片的文件名相同");
      continue;
    }
    if (albumFolders.insert(album).second)
      files::CreateFolder(*AlbumFolderPath(*accountFolder, album));
    DownloadRequest& request = requests[row];
    request.address = photoList->Cell(row, 4);
    request.target = *target;
    // A photo at one address does not change, and the engine only puts whole files in place:
    // what an earlier press saved is kept.
    request.keepExisting = true;
  }

  DownloadTally tally;
  std::vector<DownloadOutcome> outcomes;  // for the gallery
  outcomes.reserve(requests.size());
  bool stopped = false;
  {
    JobStatus status(c.main.statusBar, QStringLiteral("相片"));
    RunDownloads(
        requests.size(),
        [&](std::size_t row) {
          if (refused[row]) return QtFuture::makeReadyFuture(std::move(*refused[row]));
          return Downloads().Submit(std::move(requests[row]), status.Stop());
        },
        status, tally,
        // The selection follows the photos as they end, as it followed the rows they were read
        // from.
        [photoList, &outcomes](std::size_t row, const DownloadOutcome& outcome) {
          photoList->SetCurrentRow(static_cast<int>(row));
          outcomes.push_back(outcome);
        });
    stopped = status.Stopped();
  }
  // The gallery shows what now lies on disk, before the message tells the end; a stopped download
  // shows the photos it did not save as not saved.
  const files::WriteResult gallery =
      WritePhotoGallery(*accountFolder, QqNumberOf(c.main), *photoList, outcomes);
  QString done =
      stopped ? ToQString(PhotosStoppedMessage(tally.Saved(), tally.AlreadyThere(),
                                               tally.Failed() + tally.Stopped()))
              : ToQString(
                    PhotosDoneMessage(tally.AlreadyThere(), tally.Failed(), tally.MostCommonReason()));
  if (!gallery)
    done +=
        QStringLiteral("\n相册目录.html 未能写入：%1").arg(QString::fromStdString(gallery.reason));
  Desktop().ShowMessage(c.main.window, done);
  if (stopped) return;
  OpenAccountFolder(c.main);
}
