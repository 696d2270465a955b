#pragma once
// Runs downloads and page fetches on a bounded pool of workers, sized once for the whole program
// (kParallelRequests in net/ServiceHosts.h), and waits for them while the window keeps painting.
// Workers get everything they need when they are submitted and never touch a widget.

#include <QFuture>
#include <functional>
#include <memory>
#include <vector>

#include "net/Download.h"
#include "net/PageFetch.h"

class JobStatus;
class QThreadPool;

class DownloadPool {
 public:
  DownloadPool();
  ~DownloadPool();  // waits for the work already submitted
  DownloadPool(const DownloadPool&) = delete;
  DownloadPool& operator=(const DownloadPool&) = delete;

  QFuture<DownloadOutcome> Download(DownloadRequest request);
  // FetchPageText on a worker, through the same host gate: one request, no retry, the answer
  // exactly as FetchPageText gives it.
  QFuture<Text> FetchText(Text address);

  // Shared by every request of this pool: a host that answers 429 or 503 is slowed down for
  // pages and files alike.
  HostGate& Gate();

 private:
  std::unique_ptr<QThreadPool> pool_;
  std::unique_ptr<HostGate> gate_;
};

// Waits for every future in order while the window keeps painting, shows "what k/N" on the status
// bar as they end, calls `done` (on the user-interface thread) with each outcome's index and adds
// it to the tally.
void WaitForDownloads(
    std::vector<QFuture<DownloadOutcome>>& futures, JobStatus& status, DownloadTally& tally,
    const std::function<void(std::size_t, const DownloadOutcome&)>& done = nullptr);
