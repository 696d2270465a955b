#pragma once
// The engine's memory of each service's "too many requests": how many requests to a host may run
// at once and when the next may start. One for the engine's whole life (net/Engine.h), shared by
// every job. Thread-safe.

#include <chrono>
#include <functional>
#include <string>

#include "net/StopSignal.h"
#include "text/Text.h"

// What a service's "too many requests" answers change: how many requests may run at once per
// host (starting at the pool's size, halved on every 429/503, growing back by one after a run of
// good answers) and a time before which no new request to that host starts. Thread-safe.
class HostGate {
 public:
  explicit HostGate(int parallel);
  ~HostGate();
  HostGate(const HostGate&) = delete;
  HostGate& operator=(const HostGate&) = delete;

  // Blocks until a request to host may start, and then true; every such Enter is matched by one
  // Leave. False, without a turn, when the stop came first: it ends the wait at once.
  bool Enter(const std::string& host, const StopSignal* stop = nullptr);
  void Leave(const std::string& host, bool throttled, std::chrono::milliseconds wait);

 private:
  friend struct EngineProbe;  // the tests' look inside
  // The number of requests to host allowed at once now.
  int Allowed(const std::string& host) const;
  // The time before which no new request to host starts (a past time when none is set).
  std::chrono::steady_clock::time_point NotBefore(const std::string& host) const;
  // `leaving` runs in every request as it leaves, once its transfer has ended.
  void WhenLeaving(std::function<void()> leaving);

  struct Impl;
  Impl* impl_;
};

// "host:port" of an address, lower case, with the scheme's port when it names none; the empty
// text when it has no host.
std::string HostOf(const Text& address);
