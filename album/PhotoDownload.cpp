// The download side of the album tab: DownloadPhotos on the download engine's pool.
#include <set>

#include "album/AlbumCatalogue.h"
#include "album/AlbumHandlers.h"
#include "album/PhotoCount.h"
#include "album/PhotoGallery.h"
#include "album/PhotoPaths.h"
#include "jobs/AccountFolderCheck.h"
#include "jobs/MainWindowInputs.h"
#include "net/Download.h"
#include "net/DownloadPool.h"
#include "platform/FileSystem.h"
#include "widgets/DesktopEffects.h"
#include "widgets/JobStatus.h"
#include "widgets/QtText.h"
#include "widgets/ReportList.h"
#include "widgets/Waits.h"

namespace {

// A row that is not fetched at all, told like the engine's own refusals.
QFuture<DownloadOutcome> NotFetched(const char* reasonUtf8) {
  DownloadOutcome outcome;
  outcome.status = DownloadStatus::RefusedPath;
  outcome.reason = reasonUtf8;
  return QtFuture::makeReadyFuture(std::move(outcome));
}

}  // namespace

void DownloadPhotos(const AlbumControls& c) {
  ReportList* photoList = c.photoList;
  const std::optional<Text> accountFolder = ConfirmedAccountFolder(c.main);
  if (!accountFolder) return;

  // Every row is read here, on this thread: the workers get an address and a path and never
  // look at the list.
  const int total = PhotoTotal();
  DownloadPool pool;
  std::vector<QFuture<DownloadOutcome>> downloads;
  downloads.reserve(static_cast<std::size_t>(total > 0 ? total : 0));
  std::set<Text> targets;
  std::set<Text> albumFolders;
  for (int row = 0; row < total; ++row) {
    const Text album = photoList->Cell(row, 2);
    const std::optional<Text> target =
        PhotoFilePath(*accountFolder, album, photoList->Cell(row, 1), photoList->Cell(row, 0));
    if (!target) {
      downloads.push_back(NotFetched("相册名或相片名不能用作文件名"));
      continue;
    }
    // Two rows of one path (same-named albums with photos of one name and number) would leave
    // one of them on disk anyway; the first keeps the name and the other is told as not saved.
    if (!targets.insert(*target).second) {
      downloads.push_back(NotFetched("与另一张相片的文件名相同"));
      continue;
    }
    if (albumFolders.insert(album).second)
      files::CreateFolder(*AlbumFolderPath(*accountFolder, album));
    DownloadRequest request;
    request.address = photoList->Cell(row, 4);
    request.target = *target;
    // A photo at one address does not change, and the engine only puts whole files in place:
    // what an earlier press saved is kept.
    request.keepExisting = true;
    downloads.push_back(pool.Download(std::move(request)));
  }

  DownloadTally tally;
  {
    JobStatus status(c.main.statusBar, QStringLiteral("相片"));
    // The selection follows the photos as they end, as it followed the rows they were read from.
    WaitForDownloads(downloads, status, tally,
                     [photoList](std::size_t row, const DownloadOutcome&) {
                       photoList->SetCurrentRow(static_cast<int>(row));
                     });
  }
  // The gallery shows what now lies on disk, before the message tells the end.
  const files::WriteResult gallery =
      WritePhotoGallery(*accountFolder, QqNumberOf(c.main), *photoList, downloads);
  QString done =
      ToQString(PhotosDoneMessage(tally.AlreadyThere(), tally.Failed(), tally.MostCommonReason()));
  if (!gallery)
    done +=
        QStringLiteral("\n相册目录.html 未能写入：%1").arg(QString::fromStdString(gallery.reason));
  Desktop().ShowMessage(c.main.window, done);
  OpenAccountFolder(c.main);
}
