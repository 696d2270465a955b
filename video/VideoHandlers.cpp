// The video tab's handlers: the listing starts the listing job (video/VideoJobs.h) on the window's
// job runner and puts its rows into the tab's models as they come; the double click opens the
// video window on the chosen row.
#include "video/VideoHandlers.h"

#include "jobs/AccountFolderCheck.h"
#include "jobs/MainWindowInputs.h"
#include "platform/CacheFolder.h"
#include "video/VideoJobs.h"
#include "video/VideoWindow.h"
#include "widgets/DesktopEffects.h"
#include "widgets/JobRunner.h"
#include "widgets/ReportView.h"

void ListVideos(const VideoControls& c) {
  if (c.main.runner->Busy()) return;
  c.titles->Clear();
  c.videos->Clear();
  const Text qq = QqNumberOf(c.main);
  if (RemoveSpaces(qq).empty()) {
    Desktop().ShowMessage(c.main.window, QStringLiteral("请输入QQ号码！"));
    return;
  }
  auto job = std::make_unique<VideoListJob>(qq);
  QObject::connect(job.get(), &VideoListJob::TitlesListed, c.titles,
                   [c](const std::vector<TitleRow>& rows) { c.titles->Append(rows); });
  QObject::connect(job.get(), &VideoListJob::ArticleReached, c.titleList,
                   [c](int row) { c.titleList->SetCurrentRow(row); });
  QObject::connect(job.get(), &VideoListJob::VideosListed, c.videos,
                   [c](const std::vector<VideoRow>& rows) { c.videos->Append(rows); });
  c.main.runner->Run(std::move(job), [c](Job& ended) {
    if (!ended.Message().isEmpty()) Desktop().ShowMessage(c.main.window, ended.Message());
  });
}

void OpenVideoWindow(const VideoControls& c) {
  // The window saves into the account folder's catalogue, which a running job holds.
  if (c.main.runner->Busy()) return;
  QWidget* window = c.main.window;
  if (SaveRootOf(c.main).empty()) {
    Desktop().ShowMessage(window, QStringLiteral("请先选择保存位置"));
    return;
  }
  const int row = c.videoList->CurrentRow();
  if (row < 0 || row >= c.videos->Count() || c.videos->At(row).address.empty()) return;
  const VideoRow video = c.videos->At(row);

  // The account folder must hold the copies: a folder that cannot be made is said now, not by
  // a failed save whose message blames the video.
  const auto accountFolder = ExactAccountFolder(c.main);
  if (!accountFolder || !EnsureAccountFolder(window, *accountFolder)) return;

  VideoWindow videoWindow(window, {video.title, video.address, *accountFolder,
                                   ProgramVideoCacheFolder().value_or(Text())});
  videoWindow.exec();
}
