#include "cli/BackupRun.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "album/AlbumJobs.h"
#include "blog/BlogJobs.h"
#include "jobs/JobResults.h"
#include "net/Engine.h"
#include "platform/Console.h"
#include "platform/FileSystem.h"
#include "video/VideoFileJob.h"
#include "video/VideoJobs.h"

namespace {

// How often the live line is drawn afresh, and how often a plain line is considered.
constexpr std::chrono::milliseconds kLiveTick{200};
constexpr std::chrono::milliseconds kPlainTick{1000};

void PrintError(const std::string& line) {
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace

BackupRun::BackupRun(CliOptions options, Text accountFolder, std::string shownFolder)
    : options_(std::move(options)),
      accountFolder_(std::move(accountFolder)),
      shownFolder_(std::move(shownFolder)),
      terminal_(IsTerminal(STDERR_FILENO)) {
  report_.qq = options_.qq;
  report_.accountFolder = shownFolder_;
  ticker_.setInterval(terminal_ ? kLiveTick : kPlainTick);
  connect(&ticker_, &QTimer::timeout, this, [this] { ShowProgress(false); });
}

BackupRun::~BackupRun() = default;

void BackupRun::Start() {
  start_ = std::chrono::steady_clock::now();
  for (BackupPart part : options_.parts) Plan(part);
  Next();
}

void BackupRun::Plan(BackupPart part) {
  switch (part) {
    case BackupPart::Photos: steps_.push_back(AlbumListing()); return;
    case BackupPart::Videos: steps_.push_back(VideoListing()); return;
    case BackupPart::Blog:
    case BackupPart::Text:
    case BackupPart::Ebook:
      // The articles are listed once, before the first of the three.
      if (!blogListingPlanned_) steps_.push_back(BlogListing());
      blogListingPlanned_ = true;
      if (part == BackupPart::Text) steps_.push_back(TextExport());
      if (part == BackupPart::Ebook) steps_.push_back(Ebooks());
      return;
  }
}

// Every article; with --blog the download of every article follows.
BackupRun::Step BackupRun::BlogListing() {
  Step step{BackupPart::Blog, "日志列表", nullptr, nullptr};
  step.make = [this] { return std::make_unique<BlogListJob>(Text(options_.qq)); };
  step.ended = [this](Job& job) {
    blogRows_ = static_cast<BlogListJob&>(job).Rows();
    ListingFound(job, blogRows_.empty());
    const bool download = std::find(options_.parts.begin(), options_.parts.end(),
                                    BackupPart::Blog) != options_.parts.end();
    if (job.Stopped() || blogRows_.empty() || !download) return;
    Step pages{BackupPart::Blog, "日志下载", nullptr, nullptr};
    pages.make = [this] {
      return std::make_unique<BlogDownloadJob>(Text(options_.qq), accountFolder_, blogRows_);
    };
    steps_.push_front(std::move(pages));
  };
  return step;
}

// The text copies of the articles listed (and saved, by this run or an earlier one).
BackupRun::Step BackupRun::TextExport() {
  Step step{BackupPart::Text, "文本", nullptr, nullptr};
  step.make = [this]() -> std::unique_ptr<Job> {
    if (blogRows_.empty()) return nullptr;
    return std::make_unique<TextExportJob>(accountFolder_, blogRows_);
  };
  return step;
}

// The CHM and EPUB e-books of the articles listed.
BackupRun::Step BackupRun::Ebooks() {
  Step step{BackupPart::Ebook, "电子书", nullptr, nullptr};
  step.make = [this]() -> std::unique_ptr<Job> {
    if (blogRows_.empty()) return nullptr;
    return std::make_unique<EbookJob>(Text(options_.qq), accountFolder_, blogRows_);
  };
  return step;
}

// Every album and its photos; the download of what it listed follows.
BackupRun::Step BackupRun::AlbumListing() {
  Step step{BackupPart::Photos, "相册列表", nullptr, nullptr};
  step.make = [this] {
    photoRows_.clear();
    auto job = std::make_unique<AlbumListJob>(Text(options_.qq));
    connect(job.get(), &AlbumListJob::PhotosListed, this,
            [this](const std::vector<PhotoRow>& rows) {
              photoRows_.insert(photoRows_.end(), rows.begin(), rows.end());
            });
    return job;
  };
  step.ended = [this](Job& job) {
    ListingFound(job, static_cast<AlbumListJob&>(job).Albums() == 0);
    if (job.Stopped() || photoRows_.empty()) return;
    Step download{BackupPart::Photos, "相片下载", nullptr, nullptr};
    download.make = [this] {
      return std::make_unique<PhotoDownloadJob>(Text(options_.qq), accountFolder_,
                                                std::move(photoRows_));
    };
    steps_.push_front(std::move(download));
  };
  return step;
}

// The players of every article; the save of the videos it found follows.
BackupRun::Step BackupRun::VideoListing() {
  Step step{BackupPart::Videos, "视频列表", nullptr, nullptr};
  step.make = [this] {
    videoRows_.clear();
    auto job = std::make_unique<VideoListJob>(Text(options_.qq));
    connect(job.get(), &VideoListJob::VideosListed, this,
            [this](const std::vector<VideoRow>& rows) {
              videoRows_.insert(videoRows_.end(), rows.begin(), rows.end());
            });
    return job;
  };
  step.ended = [this](Job& job) {
    // Nothing found: no article at all, not merely no video.
    ListingFound(job, static_cast<VideoListJob&>(job).Saved() == 0);
    if (job.Stopped() || videoRows_.empty()) return;
    Step download{BackupPart::Videos, "视频下载", nullptr, nullptr};
    download.make = [this] {
      return std::make_unique<VideoFileJob>(accountFolder_, std::move(videoRows_));
    };
    steps_.push_front(std::move(download));
  };
  return step;
}

void BackupRun::Next() {
  if (stopSignal_ != 0) steps_.clear();
  if (steps_.empty()) {
    Finish();
    return;
  }
  current_ = std::move(steps_.front());
  steps_.pop_front();
  job_ = current_.make();
  // Nothing to do for this step (no article listed for the text copies): the next one.
  if (!job_) {
    Next();
    return;
  }
  rate_ = ProgressRate();
  pacer_ = PlainPacer();
  lastLine_.clear();
  connect(job_.get(), &Job::Ended, this, &BackupRun::JobEnded);
  job_->Start();
  ShowProgress(false);
  ticker_.start();
}

void BackupRun::ShowProgress(bool final) {
  if (!job_) return;
  const JobProgress p = job_->Progress();
  const auto now = ProgressRate::Clock::now();
  rate_.Sample(now, p.bytes, p.done, p.total);
  ProgressFacts facts;
  facts.text = p.text.toStdString();
  facts.done = p.done;
  facts.total = p.total;
  facts.bytes = p.bytes;
  facts.stopping = p.stopping && !final;
  if (!final && p.bytes > 0) {
    facts.bytesPerSecond = rate_.BytesPerSecond();
    facts.timeLeft = rate_.TimeLeft();
  }
  const std::string line = ProgressLine(current_.title, facts);
  if (terminal_) {
    if (line != lastLine_ || final) PrintError("\r\x1b[K" + line + (final ? "\n" : ""));
  } else if (pacer_.Due(now, p.done, p.total) || (final && line != lastLine_)) {
    PrintError(line + "\n");
  } else {
    return;
  }
  lastLine_ = line;
}

void BackupRun::JobEnded() {
  ticker_.stop();
  ShowProgress(true);
  std::unique_ptr<Job> job = std::move(job_);
  // A stopped job leaves no connection open.
  if (job->Stopped()) Downloads().CloseConnections();
  JobReport done;
  done.part = PartOption(current_.part).substr(2);
  done.title = current_.title;
  done.message = job->Message().toStdString();
  const JobProgress p = job->Progress();
  done.done = p.done;
  done.total = p.total;
  done.bytes = p.bytes;
  done.stopped = job->Stopped();
  // Every job of the archive leaves what it could not save for a caller without a window.
  if (const auto* results = dynamic_cast<const JobResults*>(job.get()))
    for (const JobFailure& f : results->Failures()) done.failures.push_back({f.what, f.reason});
  failures_ += static_cast<int>(done.failures.size());
  report_.jobs.push_back(std::move(done));
  if (current_.ended) current_.ended(*job);
  job.reset();
  Next();
}

void BackupRun::ListingFound(Job& job, bool nothing) {
  if (job.Stopped()) return;
  ++listings_;
  // A listing that failed found nothing for certain only when nothing failed.
  const auto* results = dynamic_cast<const JobResults*>(&job);
  if (nothing && (!results || results->Failures().empty())) ++emptyListings_;
}

void BackupRun::Interrupt(int signal) {
  if (stopSignal_ != 0) {
    // The second: at once, without what is left of the clean end, but without temporaries.
    files::RemoveTemporaries(accountFolder_);
    PrintError(std::string(terminal_ ? "\n" : "") + "qzone-backup: 立即退出\n");
    std::_Exit(signal == SIGTERM ? 143 : 130);
  }
  stopSignal_ = signal;
  report_.stoppedBy = signal == SIGTERM ? "SIGTERM" : "SIGINT";
  PrintError(std::string(terminal_ ? "\n" : "") +
             "qzone-backup: 正在停止…（已保存的文件保持完整；再按一次 Ctrl-C 立即退出）\n");
  if (job_) job_->RequestStop();
}

void BackupRun::Finish() {
  const bool nothing = listings_ > 0 && emptyListings_ == listings_;
  report_.exitCode = ExitCodeFor(stopSignal_, failures_, nothing);
  report_.elapsed =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start_);
  const std::string summary = options_.json ? SummaryJson(report_) : SummaryText(report_);
  std::fputs(summary.c_str(), stdout);
  std::fflush(stdout);
  emit Finished(report_.exitCode);
}
