#include "net/Engine.h"

#include <QPromise>
#include <QThreadPool>

#include "net/PageFetch.h"
#include "net/ServiceHosts.h"

Engine::Engine()
    : ending_(std::make_shared<StopSignal>()),
      gate_(std::make_unique<HostGate>(Limits().parallelRequests)),
      requests_(std::make_unique<QThreadPool>()),
      streams_(std::make_unique<QThreadPool>()) {
  requests_->setMaxThreadCount(Limits().parallelRequests);
  streams_->setMaxThreadCount(Limits().parallelVideoStreams);
  // Workers stay, and with them the connections their threads keep open.
  requests_->setExpiryTimeout(-1);
  streams_->setExpiryTimeout(-1);
}

Engine::~Engine() {
  ending_->Stop();
  {
    std::lock_guard lock(stopsMutex_);
    for (const std::weak_ptr<StopSignal>& weak : stops_)
      if (const StopHandle stop = weak.lock()) stop->Stop();
  }
  // The workers use the gate: they end before it goes.
  requests_->waitForDone();
  streams_->waitForDone();
}

QFuture<DownloadOutcome> Engine::Submit(DownloadRequest request, StopHandle stop) {
  return Run(requests_.get(), std::move(request), std::move(stop));
}

QFuture<DownloadOutcome> Engine::Stream(DownloadRequest request, StopHandle stop) {
  return Run(streams_.get(), std::move(request), std::move(stop));
}

QFuture<DownloadOutcome> Engine::Run(QThreadPool* pool, DownloadRequest request, StopHandle stop) {
  if (!stop) {
    stop = ending_;
  } else {
    std::lock_guard lock(stopsMutex_);
    // Forgets the stops of jobs that are over, so the list stays as short as the jobs running.
    std::erase_if(stops_, [](const std::weak_ptr<StopSignal>& s) { return s.expired(); });
    stops_.push_back(stop);
  }
  HostGate* gate = gate_.get();
  // The outcome is handed over through a promise: it may come from the worker, or later from the
  // thread that puts the body in place, while the worker has gone on to its next request.
  auto promise = std::make_shared<QPromise<DownloadOutcome>>();
  QFuture<DownloadOutcome> future = promise->future();
  promise->start();
  pool->start([gate, request = std::move(request), stop = std::move(stop), promise]() mutable {
    StartDownload(request, gate, stop.get(), [promise, stop](DownloadOutcome outcome) {
      promise->addResult(std::move(outcome));
      promise->finish();
    });
  });
  return future;
}

void Engine::CloseConnections() { CloseIdleConnections(); }

template <>
std::unique_ptr<Engine> MakeProgramWide<Engine>() {
  return std::make_unique<Engine>();
}
