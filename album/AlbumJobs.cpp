#include "album/AlbumJobs.h"

#include <algorithm>
#include <optional>
#include <set>

#include "album/AlbumGallery.h"
#include "album/PhotoGallery.h"
#include "album/PhotoPaths.h"
#include "jobs/ArchiveMessages.h"
#include "jobs/ArchivePlan.h"
#include "jobs/Catalogue.h"
#include "jobs/DownloadQueue.h"
#include "net/Engine.h"
#include "net/ServiceHosts.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "text/ArchiveText.h"

namespace {

QString ListedAlbums(int albums, long long photos) {
  return QStringLiteral("已列出 %1 个相册、%2 张相片").arg(albums).arg(photos);
}

QString Gbk(const Text& text) { return QString::fromStdString(ToUtf8(text)); }

}  // namespace

AlbumListJob::AlbumListJob(Text qq)
    : ListingJob(QStringLiteral("相册"), QStringLiteral("相册"), QStringLiteral("张相片")),
      qq_(std::move(qq)) {
  qRegisterMetaType<std::vector<AlbumRow>>();
  qRegisterMetaType<std::vector<PhotoRow>>();
}

void AlbumListJob::Work() {
  Show(QStringLiteral("读取相册列表…"));
  const std::vector<AlbumRow> rows = CutAlbumRows(Fetch(Hosts().albumList + AlbumListPath(qq_)));
  albums_ = static_cast<int>(rows.size());
  emit AlbumsListed(rows);

  std::vector<Text> addresses;
  for (const AlbumRow& album : rows)
    addresses.push_back(Hosts().photoList + PhotoListPath(qq_, album.id));
  if (!StoppedEarly())
    FetchInOrder(addresses, [&](std::size_t k, const Text& answer) {
      const int row = static_cast<int>(k);
      emit AlbumReached(row);
      Report(row + 1, albums_);
      std::vector<PhotoRow> photos = CutPhotoRows(answer, rows[k].name);
      photos_ += static_cast<long long>(photos.size());
      emit PhotosListed(photos);
    });
  AddSaved(albums_);
  if (Failed() > 0) AddFailure("相册列表", FirstFailure());
  Conclude(photos_, ListedAlbums(albums_, photos_),
           albums_ == 0 ? Gbk(NoAlbumMessage()) : QString(),
           albums_ == 0 ? Gbk(NoAlbumMessage()) : Gbk(AlbumCountMessage(albums_, photos_)));
}

AlbumPhotosJob::AlbumPhotosJob(Text qq, Text albumId, Text albumName)
    : ListingJob(QStringLiteral("读取相片列表…"), QStringLiteral("相片列表"),
                 QStringLiteral("张相片")),
      qq_(std::move(qq)),
      albumId_(std::move(albumId)),
      albumName_(std::move(albumName)) {
  qRegisterMetaType<std::vector<PhotoRow>>();
}

void AlbumPhotosJob::Work() {
  const Text answer = Fetch(Hosts().photoList + PhotoListPath(qq_, albumId_));
  if (!StoppedEarly()) {
    std::vector<PhotoRow> photos = CutPhotoRows(answer, albumName_);
    photos_ = static_cast<long long>(photos.size());
    emit PhotosListed(photos);
  }
  // The number is that album's photo count, although the sentence speaks of the whole account.
  Conclude(photos_, QStringLiteral("已列出 %1 张相片").arg(photos_), QString(),
           Gbk(AlbumPhotoCountMessage(photos_)), true);
}

namespace {

constexpr std::string_view kExtension = ".jpg";

DownloadOutcome NotSubmitted() {
  DownloadOutcome stopped;
  stopped.status = DownloadStatus::Stopped;
  stopped.reason = "已停止";
  return stopped;
}

}  // namespace

PhotoDownloadJob::PhotoDownloadJob(Text qq, Text accountFolder, std::vector<PhotoRow> rows)
    : Job(QStringLiteral("相片")),
      qq_(std::move(qq)),
      accountFolder_(std::move(accountFolder)),
      rows_(std::move(rows)) {}

void PhotoDownloadJob::Work() {
  // Opening the catalogue settles what an earlier run left (a kill, a stop, the user's changes).
  Catalogue catalogue(accountFolder_);
  ArchivePlanner planner(catalogue);

  const std::size_t total = rows_.size();
  std::vector<WantedFile> wanted;
  std::vector<std::size_t> wantedRow;
  std::vector<DownloadOutcome> outcomes(total, NotSubmitted());
  std::vector<std::optional<DownloadOutcome>> ready(total);
  std::set<Text> albums;
  for (std::size_t row = 0; row < total; ++row) {
    const PhotoRow& photo = rows_[row];
    albums.insert(photo.album);
    const std::optional<Text> path =
        PhotoFilePath(accountFolder_, photo.album, photo.name, photo.number);
    if (!path) {
      ready[row] = DownloadOutcome::Refused("相册名或相片名不能用作文件名");
      continue;
    }
    wanted.push_back({photo.address, kinds::kPhoto, photo.album,
                      path->substr(0, path->size() - kExtension.size()), {Text(kExtension)}});
    wantedRow.push_back(row);
  }
  // A photo the catalogue holds whole is kept wherever it lies (the album may have been
  // re-ordered or lost photos since); anything new gets its name, or a numbered one when another
  // file has it.
  const std::vector<PlannedFile> plans = planner.Plan(wanted);
  std::vector<DownloadRequest> requests(total);
  // The name a first run gives each row that is saved under another.
  std::vector<Text> firstRunName(total);
  std::set<Text> albumFolders;
  for (std::size_t i = 0; i < plans.size(); ++i) {
    const std::size_t row = wantedRow[i];
    const PlannedFile& plan = plans[i];
    if (plan.keep) {
      ready[row] = DownloadOutcome::Kept(plan.path);
      continue;
    }
    if (plan.renamed) firstRunName[row] = wanted[i].base + Text(kExtension);
    const Text& album = wanted[i].owner;
    if (!plan.inPlace && albumFolders.insert(album).second)
      files::CreateFolder(*AlbumFolderPath(accountFolder_, album));
    DownloadRequest& request = requests[row];
    request.address = wanted[i].source;
    request.target = FetchTarget(plan, Text(kExtension));
    // The photo carries the time it was uploaded, as photo applications sort by it; it is
    // entered in the catalogue as it lands, on the catalogue's own thread.
    request.placeLater = PlaceLaterAsPlanned(
        catalogue, plan,
        {wanted[i].source, kinds::kPhoto, album, rows_[row].number, rows_[row].uploadTime},
        [](std::string_view) { return Text(kExtension); });
  }

  DownloadTally tally;
  int renamedSaved = 0;
  Text renamedExample;
  QueueDownloads(
      total, SubmitPrepared(ready, requests, Stop()), *Stop(), tally,
      [&](std::size_t row, const DownloadOutcome& outcome) {
        // The selection follows the photos as they end, as it followed the rows they were read
        // from.
        emit RowReached(static_cast<int>(row));
        outcomes[row] = outcome;
        if (outcome.status == DownloadStatus::Saved) AddBytes(outcome.received);
        if (!outcome.Ok() && outcome.status != DownloadStatus::Stopped)
          AddFailure(ToUtf8(rows_[row].album + "\\" + rows_[row].name + rows_[row].number +
                            Text(kExtension)),
                     outcome.reason);
        // Numbered, unless the file at the first-run name proved to be this very photo.
        if (outcome.status == DownloadStatus::Saved && !firstRunName[row].empty() &&
            outcome.savedPath != firstRunName[row] && renamedSaved++ == 0)
          renamedExample = FileNameOf(outcome.savedPath);
      },
      [&](int ended, int count) { Report(ended, count); });
  const bool stopped = Stopped();
  AddSaved(tally.Saved() + tally.AlreadyThere());

  // The gallery shows every row's file that lies on disk, saved now or kept from before, before
  // the message tells the end.
  const files::WriteResult gallery = WritePhotoGallery(catalogue, qq_, rows_, outcomes);
  const int keptUnlisted = static_cast<int>(planner.NotAskedFor(kinds::kPhoto, albums).size());
  const files::WriteResult finished = catalogue.Finish();

  QString done = stopped ? Gbk(PhotosStoppedMessage(tally.Saved(), tally.AlreadyThere(),
                                                    tally.Failed() + tally.Stopped()))
                         : Gbk(PhotosDoneMessage(tally.AlreadyThere(), tally.Failed(),
                                                 tally.MostCommonReason()));
  std::string notes = SavedUnderAnotherName(renamedSaved, "张相片", renamedExample) +
                      KeptNoLongerListed(keptUnlisted, "张相片") +
                      CatalogueNotes(catalogue.Check());
  if (!gallery)
    notes += "\n相册目录.html 未能写入：" + ShownPath(AlbumGalleryPath(accountFolder_)) + "：" +
             gallery.reason;
  notes += CatalogueNotSaved(finished);
  SetMessage(done + QString::fromStdString(notes));
}
