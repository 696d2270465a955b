#pragma once
// Waiting for work off the user-interface thread while the window keeps painting. User input waits
// until the work is over, so no second job starts inside the one that waits; while a job runs
// (widgets/JobStatus.h), its stop button and the Esc key still work.

#include <QEventLoop>
#include <QFuture>
#include <QFutureInterface>
#include <QFutureWatcher>
#include <cstddef>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "net/Download.h"
#include "net/Engine.h"

class JobStatus;

// Lets the window repaint and update without handling user input.
void KeepWindowPainted();
// The events a wait handles: all but user input, or, while a job runs, all (its filter lets only
// the stop through).
QEventLoop::ProcessEventsFlags WaitEvents();

// Waits for `future` while the window keeps painting.
template <class T>
void WaitWhilePainting(const QFuture<T>& future) {
  if (future.isFinished()) return;
  QEventLoop loop;
  QFutureWatcher<T> watcher;
  QObject::connect(&watcher, &QFutureWatcher<T>::finished, &loop, &QEventLoop::quit);
  watcher.setFuture(future);
  if (!future.isFinished()) loop.exec(WaitEvents());
}

// Waits for a request of the engine while the window keeps painting.
inline void WaitWhilePainting(const DownloadFuture& download) {
  if (!download.isFinished()) WaitWhilePainting(download.Finished());
}

// Runs `work` on a thread of its own and returns its result; the window keeps painting
// meanwhile. `work` must not touch a widget. The result is taken once the thread is joined.
template <class F>
auto RunWhilePainting(F work) -> decltype(work()) {
  std::optional<decltype(work())> result;
  QFutureInterface<void> done;
  done.reportStarted();
  const QFuture<void> watched = done.future();
  std::thread worker([&result, &done, &work] {
    result.emplace(work());
    done.reportFinished();
  });
  WaitWhilePainting(watched);
  worker.join();
  return std::move(*result);
}

// Waits for every download in order while the window keeps painting, shows "what k/N" on the
// status bar as they end (k counts what the stop did not cancel), calls `done` (on the
// user-interface thread) with each outcome's index and adds it to the tally.
void WaitForDownloads(
    std::vector<DownloadFuture>& futures, JobStatus& status, DownloadTally& tally,
    const std::function<void(std::size_t, const DownloadOutcome&)>& done = nullptr);

// The same for `count` downloads submitted a few at a time, so that memory stays flat however
// many there are: `submit(i)` is called for i in order, a few ahead of the one waited for. Once the
// job is stopped nothing more is submitted; what was not is counted as stopped in the tally at
// once, without a call of `done`.
void RunDownloads(std::size_t count, const std::function<DownloadFuture(std::size_t)>& submit,
                  JobStatus& status, DownloadTally& tally,
                  const std::function<void(std::size_t, const DownloadOutcome&)>& done = nullptr);
