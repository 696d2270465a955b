#pragma once
// Waiting for work off the user-interface thread while the window keeps painting. User input waits
// until the work is over, so no second job starts inside the one that waits.

#include <QEventLoop>
#include <QFuture>
#include <QFutureWatcher>
#include <QtConcurrent>
#include <cstddef>
#include <functional>
#include <vector>

#include "net/Download.h"

class JobStatus;

// Lets the window repaint and update without handling user input.
void KeepWindowPainted();

// Waits for `future` while the window keeps painting.
template <class T>
void WaitWhilePainting(const QFuture<T>& future) {
  if (future.isFinished()) return;
  QEventLoop loop;
  QFutureWatcher<T> watcher;
  QObject::connect(&watcher, &QFutureWatcher<T>::finished, &loop, &QEventLoop::quit);
  watcher.setFuture(future);
  if (!future.isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// Runs `work` on a worker thread and returns its result; the window keeps painting meanwhile.
// `work` must not touch a widget.
template <class F>
auto RunWhilePainting(F work) -> decltype(work()) {
  auto future = QtConcurrent::run(std::move(work));
  WaitWhilePainting(future);
  return future.result();
}

// Waits for every future in order while the window keeps painting, shows "what k/N" on the status
// bar as they end, calls `done` (on the user-interface thread) with each outcome's index and adds
// it to the tally.
void WaitForDownloads(
    std::vector<QFuture<DownloadOutcome>>& futures, JobStatus& status, DownloadTally& tally,
    const std::function<void(std::size_t, const DownloadOutcome&)>& done = nullptr);
