#include "widgets/Waits.h"

#include <QCoreApplication>

#include "widgets/JobStatus.h"

void KeepWindowPainted() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

void WaitForDownloads(std::vector<QFuture<DownloadOutcome>>& futures, JobStatus& status,
                      DownloadTally& tally,
                      const std::function<void(std::size_t, const DownloadOutcome&)>& done) {
  const int total = static_cast<int>(futures.size());
  for (std::size_t i = 0; i < futures.size(); ++i) {
    WaitWhilePainting(futures[i]);
    const DownloadOutcome outcome = futures[i].result();
    tally.Add(outcome);
    if (done) done(i, outcome);
    status.Progress(static_cast<int>(i) + 1, total);
  }
}
