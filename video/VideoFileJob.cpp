/*
 * Saves the listed videos as files. Work first settles rows whose title cannot be a path, then
 * lets ArchivePlanner name the rest against the catalogue. Files the catalogue already holds are
 * kept. The others become DownloadRequests whose placement picks the extension from the body's
 * first bytes. QueueDownloads runs the requests and feeds a DownloadTally, whose counts make the
 * closing message; the catalogue is finished last.
 */
#include "video/VideoFileJob.h"

#include <optional>

#include "jobs/ArchiveMessages.h"
#include "jobs/ArchivePlan.h"
#include "jobs/Catalogue.h"
#include "jobs/DownloadQueue.h"
#include "net/Engine.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "video/CacheScan.h"

namespace {

// What may follow a copy's name, the kinds a player caches.
std::vector<Text> VideoExtensions() {
  std::vector<Text> extensions;
  // Extensions come in kVideoPatterns order, so ".flv" is tried first.
  for (std::string_view pattern : kVideoPatterns) extensions.push_back(PatternExtension(pattern));
  return extensions;
}

}  // namespace

Text VideoFileExtension(std::string_view head, const Text& address) {
  // ISO media files carry "ftyp" at bytes 4 to 7, after the 4-byte box size; at least 8 bytes are
  // needed to look there.
  if (head.size() >= 8 && head.substr(4, 4) == "ftyp") return ".mp4";
  if (head.starts_with("FLV")) return ".flv";
  const Text path = address.substr(0, address.find_first_of("?#"));
  for (const Text& extension : VideoExtensions()) {
    const Text tail =
        path.size() >= extension.size() ? path.substr(path.size() - extension.size()) : Text();
    Text lower = tail;
    for (char& c : lower)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (!lower.empty() && lower == extension) return extension;
  }
  // An address ending in anything else, such as ".php", falls back to ".flv".
  return ".flv";
}

QString VideoFilesDoneMessage(int saved, int alreadyThere, int failed, const std::string& reason) {
  QString message = QStringLiteral("视频下载完成：已保存 %1 个").arg(saved);
  if (alreadyThere > 0)
    message += QStringLiteral("\n其中 %1 个视频已在目录中，没有重新下载").arg(alreadyThere);
  if (failed > 0) {
    message += QStringLiteral("\n其中 %1 个视频未能保存").arg(failed);
    if (!reason.empty())
      message += QStringLiteral("，最常见的原因：") + QString::fromStdString(reason);
  }
  return message;
}

QString VideoFilesStoppedMessage(int saved, int alreadyThere, int notSaved) {
  QString message = QStringLiteral("视频下载已停止：已保存 %1 个").arg(saved);
  if (alreadyThere > 0) message += QStringLiteral("，另有 %1 个已在目录中").arg(alreadyThere);
  return message + QStringLiteral("，未保存 %1 个").arg(notSaved);
}

VideoFileJob::VideoFileJob(Text accountFolder, std::vector<VideoRow> rows)
    : Job(QStringLiteral("视频")),
      accountFolder_(std::move(accountFolder)),
      rows_(std::move(rows)) {}

void VideoFileJob::Work() {
  Catalogue catalogue(accountFolder_);
  ArchivePlanner planner(catalogue);

  const std::size_t total = rows_.size();
  const Text folder = VideoFolderOf(accountFolder_);
  const std::vector<Text> extensions = VideoExtensions();
  std::vector<WantedFile> wanted;
  std::vector<std::size_t> wantedRow;
  // ready holds the outcome of each row settled before any download; a row left empty there is one
  // with a request.
  std::vector<std::optional<DownloadOutcome>> ready(total);
  for (std::size_t row = 0; row < total; ++row) {
    const VideoRow& video = rows_[row];
    // The name of the window's copy of a lone cached file: the title and the extension.
    const std::optional<Text> path = CopyPath(accountFolder_, video.title, Text(), Text(".flv"));
    // A title that would leave the video folder is refused for its row alone; the other rows go
    // ahead.
    if (!path) {
      ready[row] = DownloadOutcome::Refused("文章标题不能用作文件名");
      continue;
    }
    // The base name drops the 4-byte ".flv" that CopyPath added, so the planner may end it with
    // any player extension.
    wanted.push_back(
        {video.address, kinds::kVideo, Text(), path->substr(0, path->size() - 4), extensions});
    // wantedRow maps each plan back to its row, since refused rows have no plan.
    wantedRow.push_back(row);
  }
  // Two players of one article want one name: the second gets a numbered one, as any file whose
  // name is taken.
  const std::vector<PlannedFile> plans = planner.Plan(wanted);
  std::vector<DownloadRequest> requests(total);
  bool folderMade = false;
  for (std::size_t i = 0; i < plans.size(); ++i) {
    const std::size_t row = wantedRow[i];
    const PlannedFile& plan = plans[i];
    // A video the catalogue holds whole is reported as kept without fetching.
    if (plan.keep) {
      ready[row] = DownloadOutcome::Kept(plan.path);
      continue;
    }
    // folderMade holds the creation's result, so a failed creation is tried again for the next
    // file that is not inPlace.
    if (!plan.inPlace && !folderMade) folderMade = files::CreateFolder(folder);
    const Text address = rows_[row].address;
    DownloadRequest& request = requests[row];
    request.address = address;
    // A stand-in extension for the temporary's name; the body's first bytes choose the real one.
    request.target = FetchTarget(plan, Text(".flv"));
    request.placeLater = PlaceLaterAsPlanned(
        catalogue, plan, {address, kinds::kVideo, Text(), rows_[row].number, Text()},
        [address](std::string_view head) { return VideoFileExtension(head, address); });
  }

  DownloadTally tally;
  QueueDownloads(
      total, SubmitPrepared(ready, requests, Stop()), *Stop(), tally,
      [&](std::size_t row, const DownloadOutcome& outcome) {
        if (outcome.status == DownloadStatus::Saved) AddBytes(outcome.received);
        // A stop is left out of the failures, so a stopped run does not list every unfetched video
        // as an error.
        if (!outcome.Ok() && outcome.status != DownloadStatus::Stopped)
          AddFailure(ToUtf8(rows_[row].title) + "（" + ToUtf8(rows_[row].address) + "）",
                     outcome.reason);
      },
      [&](int ended, int count) { Report(ended, count); });
  saved_ = tally.Saved();
  alreadyThere_ = tally.AlreadyThere();
  failed_ = tally.Failed();
  // Videos already there count as saved in the job's results.
  AddSaved(saved_ + alreadyThere_);

  const files::WriteResult finished = catalogue.Finish();
  // On a stop, the failed rows and the rows never fetched are both reported as not saved.
  const QString done =
      Stopped() ? VideoFilesStoppedMessage(saved_, alreadyThere_, failed_ + tally.Stopped())
                : VideoFilesDoneMessage(saved_, alreadyThere_, failed_, tally.MostCommonReason());
  // The catalogue's own notes and anything it could not write follow the video counts.
  SetMessage(done + QString::fromStdString(CatalogueNotes(catalogue.Check()) +
                                           CatalogueNotSaved(finished)));
}
