#include "jobs/DownloadQueue.h"

#include <algorithm>
#include <deque>

#include "net/Engine.h"
#include "net/ServiceHosts.h"

void QueueDownloads(std::size_t count, const std::function<DownloadFuture(std::size_t)>& submit,
                    const StopSignal& stop, DownloadTally& tally,
                    const std::function<void(std::size_t, const DownloadOutcome&)>& done,
                    const std::function<void(int ended, int count)>& progress) {
  // Enough ahead to keep every worker busy while the oldest is waited for.
  const std::size_t ahead = static_cast<std::size_t>(4 * std::max(1, Limits().parallelRequests));
  std::deque<DownloadFuture> running;
  std::size_t submitted = 0;
  int ended = 0;
  for (std::size_t next = 0;; ++next) {
    for (; submitted < count && submitted < next + ahead && !stop.Stopped(); ++submitted)
      running.push_back(submit(submitted));
    if (running.empty()) break;
    const DownloadOutcome outcome = running.front().result();
    running.pop_front();
    tally.Add(outcome);
    if (done) done(next, outcome);
    if (outcome.status != DownloadStatus::Stopped && progress)
      progress(++ended, static_cast<int>(count));
  }
  // What was never submitted (the job was stopped) is counted at once: a stop of a long queue
  // takes no longer than one of a short one.
  DownloadOutcome notSubmitted;
  notSubmitted.status = DownloadStatus::Stopped;
  notSubmitted.reason = "已停止";
  for (std::size_t i = submitted; i < count; ++i) tally.Add(notSubmitted);
}

std::function<DownloadFuture(std::size_t)> SubmitPrepared(
    std::vector<std::optional<DownloadOutcome>>& ready, std::vector<DownloadRequest>& requests,
    const StopHandle& stop) {
  return [&ready, &requests, stop](std::size_t i) {
    if (ready[i]) return DownloadFuture::Ready(std::move(*ready[i]));
    return Downloads().Submit(std::move(requests[i]), stop);
  };
}
