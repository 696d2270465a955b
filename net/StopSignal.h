#pragma once
// The stop of one job, shared by the user-interface thread that sets it and every request of the
// job that watches it: a request not yet started does not start, a transfer under way is aborted,
// and a wait (for a turn at the host gate, before a retry) ends early. Thread-safe.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

class StopSignal {
 public:
  void Stop();
  bool Stopped() const;
  // Waits up to `duration`; true, and at once, when the stop comes (or came) meanwhile.
  bool WaitFor(std::chrono::milliseconds duration) const;

  // A wait of someone else's (a condition variable of its own) that the stop must end: `wake`
  // runs once on the thread that stops, or at once when the stop came already. It runs
  // while the stop holds a lock of its own, so it takes none that is held while WakeOnStop or
  // ~StopWake is called.
  class StopWake;

 private:
  int AddWake(std::function<void()> wake) const;
  void RemoveWake(int id) const;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  bool stopped_ = false;
  // Wakes are run under their own lock, so that one being removed has either run whole or not
  // at all.
  mutable std::mutex wakesMutex_;
  mutable std::map<int, std::function<void()>> wakes_;
  mutable int nextWake_ = 0;
};

// Registers a wake for as long as it lives; nothing without a signal.
class StopSignal::StopWake {
 public:
  StopWake(const StopSignal* stop, std::function<void()> wake);
  ~StopWake();
  StopWake(const StopWake&) = delete;
  StopWake& operator=(const StopWake&) = delete;

 private:
  const StopSignal* stop_;
  int id_ = -1;
};

using StopHandle = std::shared_ptr<StopSignal>;

// Whether the (possibly absent) signal has stopped.
inline bool IsStopped(const StopSignal* stop) { return stop && stop->Stopped(); }
