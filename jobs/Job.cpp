/*
 * Runs a subclass's Work on a worker thread and guards the shared JobProgress with a mutex,
 * publishing a copy by signal after each visible change. Ended is queued back to the object's
 * thread, which joins the worker first.
 */
#include "jobs/Job.h"

#include <QMetaObject>

Job::Job(QString what) : what_(std::move(what)), stop_(std::make_shared<StopSignal>()) {
  // Registered so that Progressed can carry JobProgress through queued connections between
  // threads.
  qRegisterMetaType<JobProgress>();
  progress_.text = what_;
}

Job::~Job() {
  // Work must watch the stop signal, or this join waits until it finishes.
  stop_->Stop();
  if (thread_.joinable()) thread_.join();
}

void Job::Start() {
  // A second Start does nothing, whether the job is running or its thread exists.
  if (thread_.joinable() || running_.exchange(true)) return;
  Publish();
  thread_ = std::thread([this] {
    Work();
    // Ended comes on the job's own thread's owner, once this thread can be joined.
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (thread_.joinable()) thread_.join();
          running_ = false;
          emit Ended();
        },
        Qt::QueuedConnection);
  });
}

void Job::RequestStop() {
  if (stop_->Stopped()) return;
  stop_->Stop();
  {
    std::lock_guard lock(progressMutex_);
    progress_.stopping = true;
  }
  Publish();
}

JobProgress Job::Progress() const {
  std::lock_guard lock(progressMutex_);
  return progress_;
}

void Job::Publish() { emit Progressed(Progress()); }

void Job::Report(int done, int total) {
  {
    std::lock_guard lock(progressMutex_);
    progress_.done = done;
    progress_.total = total;
    progress_.text = QStringLiteral("%1 %2/%3").arg(what_).arg(done).arg(total);
  }
  Publish();
}

void Job::Count(int done, int total) {
  {
    std::lock_guard lock(progressMutex_);
    progress_.done = done;
    progress_.total = total;
  }
  Publish();
}

void Job::Show(QString text) {
  {
    std::lock_guard lock(progressMutex_);
    progress_.text = std::move(text);
  }
  Publish();
}

void Job::SetWhat(QString what) {
  std::lock_guard lock(progressMutex_);
  // Nothing is published here; the new word shows from the next Report.
  what_ = std::move(what);
}

void Job::AddBytes(long long bytes) {
  std::lock_guard lock(progressMutex_);
  progress_.bytes += bytes;
}
