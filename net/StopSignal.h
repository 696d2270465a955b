#pragma once
// The stop of one job, shared by the user-interface thread that sets it and every request of the
// job that watches it: a request not yet started does not start, a transfer under way is aborted,
// and a wait (for a turn at the host gate, before a retry) ends early. Thread-safe.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

class StopSignal {
 public:
  void Stop();
  bool Stopped() const;
  // Waits up to `duration`; true, and at once, when the stop comes (or came) meanwhile.
  bool WaitFor(std::chrono::milliseconds duration) const;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  bool stopped_ = false;
};

using StopHandle = std::shared_ptr<StopSignal>;

// Whether the (possibly absent) signal has stopped.
inline bool IsStopped(const StopSignal* stop) { return stop && stop->Stopped(); }
