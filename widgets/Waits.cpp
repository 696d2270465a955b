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
  for (std::size_t i = 0; i < futures.size(); ++i) {
    WaitWhilePainting(futures[i]);
    const DownloadOutcome& outcome = futures[i].result();
    tally.Add(outcome);
    if (done) done(i, outcome);
    status.Progress(static_cast<int>(i) + 1, total);
  }
}

void RunDownloads(std::size_t count, const std::function<DownloadFuture(std::size_t)>& submit,
                  JobStatus& status, DownloadTally& tally,
                  const std::function<void(std::size_t, const DownloadOutcome&)>& done) {
  // Enough ahead to keep every worker busy while the oldest is waited for.
  const std::size_t ahead = static_cast<std::size_t>(4 * std::max(1, Limits().parallelRequests));
  std::deque<DownloadFuture> running;
  std::size_t submitted = 0;
  const int total = static_cast<int>(count);
  for (std::size_t i = 0; i < count; ++i) {
    for (; submitted < count && submitted < i + ahead && !status.Stopped(); ++submitted)
      running.push_back(submit(submitted));
    DownloadOutcome outcome;
    if (!running.empty()) {
      WaitWhilePainting(running.front());
      outcome = running.front().result();
      running.pop_front();
    } else {
      outcome.status = DownloadStatus::Stopped;  // never submitted: the job was stopped
      outcome.reason = "已停止";
    }
    tally.Add(outcome);
    if (done) done(i, outcome);
    status.Progress(static_cast<int>(i) + 1, total);
  }
}
