#pragma once
// Runs downloads and page fetches on a bounded pool of workers, sized once for the whole program
// (kParallelRequests in net/ServiceHosts.h). Workers get everything they need when they are
// submitted and never touch a widget; widgets/Waits.h waits for them while the window paints.

#include <QFuture>
#include <functional>
#include <memory>
#include <vector>

#include "net/Download.h"
#include "net/PageFetch.h"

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

 private:
  friend struct EngineProbe;  // the tests' look inside
  // Shared by every request of this pool: a host that answers 429 or 503 is slowed down for
  // pages and files alike.
  HostGate& Gate();

  std::unique_ptr<QThreadPool> pool_;
  std::unique_ptr<HostGate> gate_;
};
