#include "widgets/Waits.h"

#include <QCoreApplication>
#include <algorithm>
#include <deque>

#include "net/ServiceHosts.h"

#include "widgets/JobStatus.h"

QEventLoop::ProcessEventsFlags WaitEvents() {
  return JobStatus::Running() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents;
}

void KeepWindowPainted() { QCoreApplication::processEvents(WaitEvents()); }

void WaitForDownloads(std::vector<DownloadFuture>& futures, JobStatus& status, DownloadTally& tally,
                      const std::function<void(std::size_t, const DownloadOutcome&)>& done) {
  const int total = static_cast<int>(futures.size());
  int finished = 0;  // what a stop cancelled is no progress
  for (std::size_t i = 0; i < futures.size(); ++i) {
    WaitWhilePainting(futures[i]);
    const DownloadOutcome& outcome = futures[i].result();
    tally.Add(outcome);
    if (done) done(i, outcome);
    if (outcome.status != DownloadStatus::Stopped) status.Progress(++finished, total);
  }
}

void RunDownloads(std::size_t count, const std::function<DownloadFuture(std::size_t)>& submit,
                  JobStatus& status, DownloadTally& tally,
                  const std::function<void(std::size_t, const DownloadOutcome&)>& done) {
  // Enough ahead to keep every worker busy while the oldest is waited for.
  const std::size_t ahead = static_cast<std::size_t>(4 * std::max(1, Limits().parallelRequests));
  std::deque<DownloadFuture> running;
  std::size_t submitted = 0;
  std::size_t next = 0;  // the one waited for
  const int total = static_cast<int>(count);
  int finished = 0;  // what a stop cancelled is no progress
  for (;; ++next) {
    for (; submitted < count && submitted < next + ahead && !status.Stopped(); ++submitted)
      running.push_back(submit(submitted));
    if (running.empty()) break;
    WaitWhilePainting(running.front());
    const DownloadOutcome outcome = running.front().result();
    running.pop_front();
    tally.Add(outcome);
    if (done) done(next, outcome);
    if (outcome.status != DownloadStatus::Stopped) status.Progress(++finished, total);
  }
  // What was never submitted (the job was stopped) is counted at once: a stop of a long queue
  // takes no longer than one of a short one.
  DownloadOutcome notSubmitted;
  notSubmitted.status = DownloadStatus::Stopped;
  notSubmitted.reason = "已停止";
  for (std::size_t i = submitted; i < count; ++i) tally.Add(notSubmitted);
}
