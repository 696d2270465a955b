/*
 * Keeps one stop flag with a condition variable for timed waits, and a table of wake callbacks
 * that Stop runs once. StopWake ties a callback's registration to its own lifetime.
 */
#include "net/StopSignal.h"

void StopSignal::Stop() {
  {
    std::lock_guard lock(mutex_);
    // A second Stop returns here, so wakes run only once.
    if (stopped_) return;
    stopped_ = true;
  }
  changed_.notify_all();
  std::lock_guard lock(wakesMutex_);
  for (auto& [id, wake] : wakes_) wake();
  wakes_.clear();
}

bool StopSignal::Stopped() const {
  std::lock_guard lock(mutex_);
  return stopped_;
}

bool StopSignal::WaitFor(std::chrono::milliseconds duration) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, duration, [this] { return stopped_; });
}

int StopSignal::AddWake(std::function<void()> wake) const {
  std::lock_guard lock(wakesMutex_);
  // stopped_ is set before Stop takes wakesMutex_. A wake added here is therefore either run at
  // once or registered in time for Stop's loop.
  if (Stopped()) {
    // Stop() ran its wakes already (or runs them now, and waits for this lock first).
    wake();
    return -1;
  }
  const int id = nextWake_++;
  wakes_.emplace(id, std::move(wake));
  return id;
}

void StopSignal::RemoveWake(int id) const {
  std::lock_guard lock(wakesMutex_);
  wakes_.erase(id);
}

StopSignal::StopWake::StopWake(const StopSignal* stop, std::function<void()> wake) : stop_(stop) {
  if (stop_) id_ = stop_->AddWake(std::move(wake));
}

StopSignal::StopWake::~StopWake() {
  // An id of -1 means there was no signal or the wake already ran in AddWake, so there is nothing
  // to remove.
  if (stop_ && id_ >= 0) stop_->RemoveWake(id_);
}
