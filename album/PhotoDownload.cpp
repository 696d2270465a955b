// The download side of the album tab: DownloadPhotos on the download engine's pool.
#include <algorithm>
#include <optional>
#include <set>

#include "album/AlbumCatalogue.h"
#include "album/AlbumGallery.h"
#include "album/AlbumHandlers.h"
#include "album/PhotoCount.h"
#include "album/PhotoGallery.h"
#include "album/PhotoPaths.h"
#include "jobs/AccountFolderCheck.h"
#include "jobs/ArchiveMessages.h"
#include "jobs/ArchivePlan.h"
#include "jobs/Catalogue.h"
#include "jobs/MainWindowInputs.h"
#include "net/Download.h"
#include "net/Engine.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "text/ArchiveText.h"
#include "widgets/DesktopEffects.h"
#include "widgets/JobStatus.h"
#include "widgets/QtText.h"
#include "widgets/ReportList.h"
#include "widgets/Waits.h"

namespace {

constexpr std::string_view kExtension = ".jpg";

// A row that is not fetched at all, told like the engine's own refusals.
DownloadOutcome NotFetched(const char* reasonUtf8) {
  DownloadOutcome outcome;
  outcome.status = DownloadStatus::RefusedPath;
  outcome.reason = reasonUtf8;
  return outcome;
}

DownloadOutcome Kept(const Text& path) {
  DownloadOutcome kept;
  kept.status = DownloadStatus::AlreadyThere;
  kept.savedPath = path;
  return kept;
}

DownloadOutcome NotSubmitted() {
  DownloadOutcome stopped;
  stopped.status = DownloadStatus::Stopped;
  stopped.reason = "已停止";
  return stopped;
}

}  // namespace

void DownloadPhotos(const AlbumControls& c) {
  ReportList* photoList = c.photoList;
  const std::optional<Text> accountFolder = ConfirmedAccountFolder(c.main);
  if (!accountFolder) return;
  // Opening the catalogue settles what an earlier run left (a kill, a stop, the user's changes).
  Catalogue catalogue(*accountFolder);
  ArchivePlanner planner(catalogue);

  // Every row is read here, on this thread: the workers get an address and a plan and never
  // look at the list. A row that cannot be fetched carries its outcome instead of a request.
  const int total = std::max(0, PhotoTotal());
  std::vector<WantedFile> wanted;
  std::vector<int> wantedRow;
  std::vector<DownloadOutcome> outcomes(static_cast<std::size_t>(total), NotSubmitted());
  std::vector<std::optional<DownloadOutcome>> ready(static_cast<std::size_t>(total));
  std::set<Text> albums;
  for (int row = 0; row < total; ++row) {
    const Text album = photoList->Cell(row, 2);
    albums.insert(album);
    const std::optional<Text> path =
        PhotoFilePath(*accountFolder, album, photoList->Cell(row, 1), photoList->Cell(row, 0));
    if (!path) {
      ready[row] = NotFetched("相册名或相片名不能用作文件名");
      continue;
    }
    wanted.push_back({photoList->Cell(row, 4), kinds::kPhoto, album,
                      path->substr(0, path->size() - kExtension.size()), {Text(kExtension)}});
    wantedRow.push_back(row);
  }
  // A photo the catalogue holds whole is kept wherever it lies (the album may have been
  // re-ordered or lost photos since); anything new gets its name, or a numbered one when another
  // file has it.
  const std::vector<PlannedFile> plans = planner.Plan(wanted);
  std::vector<DownloadRequest> requests(static_cast<std::size_t>(total));
  // The name a first run gives each row that is saved under another.
  std::vector<Text> firstRunName(static_cast<std::size_t>(total));
  std::set<Text> albumFolders;
  for (std::size_t i = 0; i < plans.size(); ++i) {
    const int row = wantedRow[i];
    const PlannedFile& plan = plans[i];
    if (plan.keep) {
      ready[row] = Kept(plan.path);
      continue;
    }
    if (plan.renamed) firstRunName[row] = wanted[i].base + Text(kExtension);
    const Text album = wanted[i].owner;
    if (!plan.inPlace && albumFolders.insert(album).second)
      files::CreateFolder(*AlbumFolderPath(*accountFolder, album));
    DownloadRequest& request = requests[row];
    request.address = wanted[i].source;
    request.target = FetchTarget(plan, Text(kExtension));
    // The photo carries the time it was uploaded, as photo applications sort by it; it is
    // entered in the catalogue as it lands, on the catalogue's own thread.
    request.placeLater = PlaceLaterAsPlanned(
        catalogue, plan,
        {wanted[i].source, kinds::kPhoto, album, photoList->Cell(row, 0), photoList->Cell(row, 3)},
        [](std::string_view) { return Text(kExtension); });
  }

  DownloadTally tally;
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
          photoList->SetCurrentRow(static_cast<int>(row));
          outcomes[row] = outcome;
          // Numbered, unless the file at the first-run name proved to be this very photo.
          if (outcome.status == DownloadStatus::Saved && !firstRunName[row].empty() &&
              outcome.savedPath != firstRunName[row] && renamedSaved++ == 0)
            renamedExample = FileNameOf(outcome.savedPath);
        });
    stopped = status.Stopped();
  }
  // The gallery shows every row's file that lies on disk, saved now or kept from before, before
  // the message tells the end.
  const files::WriteResult gallery =
      WritePhotoGallery(catalogue, QqNumberOf(c.main), *photoList, outcomes);
  const int keptUnlisted = static_cast<int>(planner.NotAskedFor(kinds::kPhoto, albums).size());
  const files::WriteResult finished = catalogue.Finish();

  QString done = stopped ? ToQString(PhotosStoppedMessage(tally.Saved(), tally.AlreadyThere(),
                                                          tally.Failed() + tally.Stopped()))
                         : ToQString(PhotosDoneMessage(tally.AlreadyThere(), tally.Failed(),
                                                       tally.MostCommonReason()));
  std::string notes = SavedUnderAnotherName(renamedSaved, "张相片", renamedExample) +
                      KeptNoLongerListed(keptUnlisted, "张相片") +
                      CatalogueNotes(catalogue.Check());
  if (!gallery)
    notes += "\n相册目录.html 未能写入：" + ShownPath(AlbumGalleryPath(*accountFolder)) + "：" +
             gallery.reason;
  notes += CatalogueNotSaved(finished);
  done += QString::fromStdString(notes);
  Desktop().ShowMessage(c.main.window, done);
  if (stopped) return;
  OpenAccountFolder(c.main);
}
