#include "net/DownloadPool.h"

#include <QThreadPool>
#include <QtConcurrent>

#include "net/ServiceHosts.h"

DownloadPool::DownloadPool()
    : pool_(std::make_unique<QThreadPool>()), gate_(std::make_unique<HostGate>(kParallelRequests)) {
  pool_->setMaxThreadCount(kParallelRequests);
}

DownloadPool::~DownloadPool() {
  // The workers use the gate: they end before it goes.
  pool_->waitForDone();
}

QFuture<DownloadOutcome> DownloadPool::Download(DownloadRequest request) {
  HostGate* gate = gate_.get();
  return QtConcurrent::run(
      pool_.get(), [gate, request = std::move(request)] { return DownloadFile(request, gate); });
}

QFuture<Text> DownloadPool::FetchText(Text address) {
  HostGate* gate = gate_.get();
  return QtConcurrent::run(pool_.get(), [gate, address = std::move(address)] {
    // No request, no turn at the gate.
    const std::string host = HostOf(address);
    if (!host.empty()) gate->Enter(host);
    FetchResult r = FetchPageChecked(address);
    if (!host.empty()) {
      const bool throttled = r.httpStatus == 429 || r.httpStatus == 503;
      const auto wait =
          throttled ? ThrottleWait(r.retryAfterSeconds, Limits()) : std::chrono::milliseconds(0);
      gate->Leave(host, throttled, wait);
    }
    // As FetchPageText answers: the body up to its first zero byte, empty when it failed.
    return r.complete ? TextFromBytes(r.body) : Text();
  });
}

HostGate& DownloadPool::Gate() { return *gate_; }
