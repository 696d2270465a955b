#include "net/Engine.h"

#include <QFutureInterface>

#include "net/PageFetch.h"
#include "net/ServiceHosts.h"
#include "net/WorkerPool.h"

DownloadFuture::DownloadFuture() : handover_(std::make_shared<Handover>()) {
  handover_->ready = true;
}

DownloadFuture DownloadFuture::Ready(DownloadOutcome outcome) {
  DownloadFuture ready;
  ready.handover_->outcome = std::move(outcome);
  return ready;
}

DownloadFuture::DownloadFuture(std::shared_ptr<Handover> handover, QFuture<void> finished)
    : handover_(std::move(handover)), finished_(std::move(finished)) {}

bool DownloadFuture::isFinished() const { return handover_->ready.load(std::memory_order_acquire); }

void DownloadFuture::waitForFinished() const {
  if (isFinished()) return;
  QFuture<void> finished = finished_;
  finished.waitForFinished();
}

const DownloadOutcome& DownloadFuture::result() const {
  waitForFinished();
  // The worker set `ready` after the outcome and before its task finished: reading it orders
  // what follows after the outcome's writing, in a way checkers of threads can see too.
  (void)handover_->ready.load(std::memory_order_acquire);
  return handover_->outcome;
}

Engine::Engine()
    : ending_(std::make_shared<StopSignal>()),
      gate_(std::make_unique<HostGate>(Limits().parallelRequests)),
      requests_(std::make_unique<WorkerPool>(Limits().parallelRequests)),
      streams_(std::make_unique<WorkerPool>(Limits().parallelVideoStreams)) {}

Engine::~Engine() {
  ending_->Stop();
  {
    std::lock_guard lock(stopsMutex_);
    for (const std::weak_ptr<StopSignal>& weak : stops_)
      if (const StopHandle stop = weak.lock()) stop->Stop();
  }
  // The workers use the gate: they end, and are joined, before it goes.
  requests_.reset();
  streams_.reset();
}

DownloadFuture Engine::Submit(DownloadRequest request, StopHandle stop) {
  return Run(*requests_, std::move(request), std::move(stop), nullptr);
}

DownloadFuture Engine::Stream(DownloadRequest request, StopHandle stop,
                              std::function<void()> afterward) {
  return Run(*streams_, std::move(request), std::move(stop), std::move(afterward));
}

DownloadFuture Engine::Run(WorkerPool& pool, DownloadRequest request, StopHandle stop,
                           std::function<void()> afterward) {
  if (!stop) {
    stop = ending_;
  } else {
    std::lock_guard lock(stopsMutex_);
    // Forgets the stops of jobs that are over, so the list stays as short as the jobs running.
    std::erase_if(stops_, [](const std::weak_ptr<StopSignal>& s) { return s.expired(); });
    stops_.push_back(stop);
  }
  HostGate* gate = gate_.get();
  auto handover = std::make_shared<DownloadFuture::Handover>();
  // Only tells the thread that waits (and its watchers) when to look: the outcome itself is
  // handed over through `handover`. It may come from the worker, or later from the thread that
  // puts the body in place, while the worker has gone on to its next request.
  QFutureInterface<void> finished;
  finished.reportStarted();
  QFuture<void> watched = finished.future();
  pool.Start([gate, handover, finished, request = std::move(request), stop = std::move(stop),
              afterward = std::move(afterward)]() mutable {
    StartDownload(request, gate, stop.get(),
                  [handover, finished, afterward, stop](DownloadOutcome outcome) mutable {
                    handover->outcome = std::move(outcome);
                    if (afterward) afterward();
                    handover->ready.store(true, std::memory_order_release);
                    finished.reportFinished();
                  });
  });
  return DownloadFuture(std::move(handover), std::move(watched));
}

void Engine::CloseConnections() { CloseIdleConnections(); }

template <>
std::unique_ptr<Engine> MakeProgramWide<Engine>() {
  return std::make_unique<Engine>();
}
