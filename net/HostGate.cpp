/*
 * Bounds the requests running at once per host and slows hosts that throttle. Each host key keeps
 * an allowed count starting at the gate's parallel, a running count, a run of good answers and a
 * not-before time, all under one mutex. Enter waits until a slot is free and that time has passed.
 * Leave frees the slot. On a throttle it halves allowed and pushes the time back; otherwise it
 * regains one slot after enough good answers, then wakes the waiters.
 */
#include "net/HostGate.h"

#include <curl/curl.h>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>

#include "net/PageFetch.h"

namespace {
using Clock = std::chrono::steady_clock;
// Good answers in a row after which a slowed host gets one more parallel request back.
constexpr int kGoodRunToGrow = 8;
}  // namespace

std::string HostOf(const Text& address) {
  if (!IsRequestableAddress(address)) return std::string();
  std::string out;
  CURLU* url = curl_url();
  if (!url) return out;
  if (curl_url_set(url, CURLUPART_URL, RequestAddress(address).c_str(), 0) == CURLUE_OK) {
    char* host = nullptr;
    char* port = nullptr;
    if (curl_url_get(url, CURLUPART_HOST, &host, 0) == CURLUE_OK && host &&
        curl_url_get(url, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK && port) {
      out = std::string(host) + ":" + port;
      std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
      });
    }
    curl_free(host);
    curl_free(port);
  }
  curl_url_cleanup(url);
  return out;
}

struct HostGate::Impl {
  struct Host {
    int allowed = 0;
    int running = 0;
    int goodRun = 0;
    Clock::time_point notBefore{};
  };
  int parallel = 1;
  mutable std::mutex mutex;
  std::condition_variable changed;
  std::map<std::string, Host> hosts;
  std::function<void()> leaving;  // see WhenLeaving

  Host& Of(const std::string& host) {
    auto [it, added] = hosts.try_emplace(host);
    // A host met for the first time starts with the full parallel count.
    if (added) it->second.allowed = parallel;
    return it->second;
  }
};

// At least 1, so a host is never allowed zero requests.
HostGate::HostGate(int parallel) : impl_(new Impl) { impl_->parallel = std::max(1, parallel); }

HostGate::~HostGate() { delete impl_; }

bool HostGate::Enter(const std::string& host, const StopSignal* stop) {
  // The stop wakes this wait: a request held back for a long Retry-After ends with it.
  const StopSignal::StopWake wake(stop, [impl = impl_] {
    { std::lock_guard lock(impl->mutex); }
    impl->changed.notify_all();
  });
  std::unique_lock lock(impl_->mutex);
  for (;;) {
    if (IsStopped(stop)) return false;
    Impl::Host& h = impl_->Of(host);
    const auto now = Clock::now();
    // Rechecked after every wake, since a wake may come from another host or be spurious. Map
    // references stay valid while other hosts are added.
    if (h.running < h.allowed && now >= h.notBefore) {
      ++h.running;
      return true;
    }
    if (now < h.notBefore)
      impl_->changed.wait_until(lock, h.notBefore);
    else
      impl_->changed.wait(lock);
  }
}

void HostGate::Leave(const std::string& host, bool throttled, std::chrono::milliseconds wait) {
  // Called outside the mutex on every Leave.
  if (impl_->leaving) impl_->leaving();
  {
    std::lock_guard lock(impl_->mutex);
    Impl::Host& h = impl_->Of(host);
    if (h.running > 0) --h.running;
    if (throttled) {
      // Allowed 4 becomes 2, then 1, and stays at 1. The max means a shorter wait never cuts short
      // a longer one already set.
      h.allowed = std::max(1, h.allowed / 2);
      h.goodRun = 0;
      h.notBefore = std::max(h.notBefore, Clock::now() + wait);
    } else if (h.allowed < impl_->parallel && ++h.goodRun >= kGoodRunToGrow) {
      ++h.allowed;
      h.goodRun = 0;
    }
  }
  impl_->changed.notify_all();
}

int HostGate::Allowed(const std::string& host) const {
  std::lock_guard lock(impl_->mutex);
  auto it = impl_->hosts.find(host);
  // A host never seen reports the full parallel count.
  return it == impl_->hosts.end() ? impl_->parallel : it->second.allowed;
}

void HostGate::WhenLeaving(std::function<void()> leaving) { impl_->leaving = std::move(leaving); }

std::chrono::steady_clock::time_point HostGate::NotBefore(const std::string& host) const {
  std::lock_guard lock(impl_->mutex);
  auto it = impl_->hosts.find(host);
  return it == impl_->hosts.end() ? Clock::time_point{} : it->second.notBefore;
}
