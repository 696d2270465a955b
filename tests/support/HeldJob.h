#pragma once
// A job of the window that shows a progress of its own and runs until the test lets it end (or
// the user stops it): what the window does while a job runs, without a network.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "jobs/Job.h"

class HeldJob : public Job {
 public:
  // done/total: the progress it reports at once (none when total is 0).
  explicit HeldJob(QString what = QStringLiteral("日志"), int done = 0, int total = 0)
      : Job(std::move(what)), done_(done), total_(total) {}

  void Release() {
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    wake_.notify_all();
  }

 protected:
  void Work() override {
    if (total_ > 0) Report(done_, total_);
    std::unique_lock lock(mutex_);
    // The stop has no wake of its own here: it is looked at every few milliseconds.
    while (!released_ && !Stopped()) wake_.wait_for(lock, std::chrono::milliseconds(5));
  }

 private:
  const int done_;
  const int total_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool released_ = false;
};

// Runs the window's events until `done` holds or 10 s have passed; whether it held.
template <class Done>
bool ProcessEventsUntil(Done done) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return done();
}
