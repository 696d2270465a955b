#pragma once
// The download engine: the one way anything comes from the network, made once for the program's
// whole run (by the program state) and shared by every job. It runs requests on a bounded pool of
// workers sized by the limits (Limits().parallelRequests) and video streams on workers of their
// own, all through one host gate, so that a service's "too many requests" holds its host back
// for every later request of any job. Workers get everything they need when a request is
// submitted and never touch a widget. Requests are submitted on the user-interface thread. The
// workers are the engine's own threads (net/WorkerPool.h), joined when it goes.

#include <QFuture>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "net/Download.h"
#include "net/StopSignal.h"
#include "net/ProgramWide.h"

class WorkerPool;

// A request handed to the engine, as the thread that submitted it sees it, in the shape of a
// QFuture: the worker puts the outcome in place before the request reports finished, and it is
// read only after that, so the two threads never touch it at once. (A QFuture's own result store
// is shared with the worker's side, which frees it as it goes; the QFuture here only says when to
// look.) Copies share one request.
class DownloadFuture {
 public:
  // A request never made: finished, with the outcome of an empty address.
  DownloadFuture();
  // Finished, with an outcome decided without a request.
  static DownloadFuture Ready(DownloadOutcome outcome);

  bool isFinished() const;
  void waitForFinished() const;
  // The outcome, once finished (waits for it first).
  const DownloadOutcome& result() const;
  // What a QFutureWatcher watches: it finishes once the outcome is in place.
  QFuture<void> Finished() const { return finished_; }

 private:
  friend class Engine;
  struct Handover {
    DownloadOutcome outcome;
    std::atomic<bool> ready{false};  // outcome is written; set once, after it
  };
  DownloadFuture(std::shared_ptr<Handover> handover, QFuture<void> finished);

  std::shared_ptr<Handover> handover_;
  QFuture<void> finished_;
};

class Engine {
 public:
  Engine();
  // Stops every request and stream still running and waits for its workers; their temporary
  // files are removed.
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // A request (a page, a picture, a photo): no try starts once `stop` has stopped.
  DownloadFuture Submit(DownloadRequest request, StopHandle stop = nullptr);
  // A video stream, on the streams' own workers: a long video never holds back the pages.
  // `afterward` runs on the worker once the stream is over, before it reports finished.
  DownloadFuture Stream(DownloadRequest request, StopHandle stop = nullptr,
                        std::function<void()> afterward = nullptr);

  // Closes the connections kept open between requests (a stopped job leaves none behind).
  void CloseConnections();

 private:
  friend struct EngineProbe;  // the tests' look inside
  HostGate& Gate() { return *gate_; }

  DownloadFuture Run(WorkerPool& pool, DownloadRequest request, StopHandle stop,
                     std::function<void()> afterward);

  // What the engine's end stops: requests given without a stop watch `ending_`, the others their
  // job's stop, which the engine remembers for as long as the job keeps it.
  StopHandle ending_;
  std::mutex stopsMutex_;
  std::vector<std::weak_ptr<StopSignal>> stops_;
  std::unique_ptr<HostGate> gate_;
  std::unique_ptr<WorkerPool> requests_;
  std::unique_ptr<WorkerPool> streams_;
};

template <>
std::unique_ptr<Engine> MakeProgramWide<Engine>();
// The engine in force: the program state's, or one made on first use before start-up.
inline Engine& Downloads() { return ProgramWide<Engine>(); }
