/*
 * Keeps a short history of byte counts for the rate, plus the first and latest sample times and
 * the item counts for the time left. Each status update calls Sample and then reads either figure.
 */
#include "jobs/ProgressRate.h"

#include <cstdio>

namespace {
// The rate is measured over this window: long enough to be steady, short enough to follow.
constexpr auto kWindow = std::chrono::seconds(5);
}  // namespace

void ProgressRate::Sample(Clock::time_point now, long long bytes, int done, int total) {
  if (!start_) start_ = now;
  last_ = now;
  done_ = done;
  total_ = total;
  // A point is added only when the count changes, so during a stall the span grows and the rate
  // falls. Points older than five seconds are then dropped, but two are always kept.
  if (bytes_.empty() || bytes_.back().second != bytes) bytes_.emplace_back(now, bytes);
  while (bytes_.size() > 2 && now - bytes_.front().first > kWindow) bytes_.pop_front();
}

std::optional<double> ProgressRate::BytesPerSecond() const {
  if (bytes_.size() < 2) return std::nullopt;
  const double seconds =
      std::chrono::duration<double>(last_ - bytes_.front().first).count();
  if (seconds < 0.5) return std::nullopt;
  return static_cast<double>(bytes_.back().second - bytes_.front().second) / seconds;
}

std::optional<std::chrono::seconds> ProgressRate::TimeLeft() const {
  if (!start_ || done_ <= 0 || total_ <= done_) return std::nullopt;
  const double elapsed = std::chrono::duration<double>(last_ - *start_).count();
  if (elapsed < 1.0) return std::nullopt;
  // The remaining items are timed at the pace so far: 30 s for 10 of 40 gives 30 × 30 / 10 = 90 s,
  // rounded to the nearest second.
  const double left = elapsed * (total_ - done_) / done_;
  return std::chrono::seconds(static_cast<long long>(left + 0.5));
}

std::string RateText(double bytesPerSecond) {
  char text[32];
  if (bytesPerSecond >= 1024.0 * 1024.0)
    std::snprintf(text, sizeof text, "%.1f MiB/s", bytesPerSecond / (1024.0 * 1024.0));
  else
    std::snprintf(text, sizeof text, "%.0f KiB/s", bytesPerSecond / 1024.0);
  return text;
}

std::string TimeLeftText(std::chrono::seconds left) {
  const long long s = left.count();
  char text[40];
  // 3725 s gives 剩余 1:02:05; 65 s gives 剩余 1:05.
  if (s >= 3600)
    std::snprintf(text, sizeof text, "剩余 %lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
  else
    std::snprintf(text, sizeof text, "剩余 %lld:%02lld", s / 60, s % 60);
  return text;
}

std::string BytesText(long long bytes) {
  char text[32];
  if (bytes >= 1024LL * 1024)
    std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1024.0 * 1024.0));
  else if (bytes >= 1024)
    std::snprintf(text, sizeof text, "%.1f KiB", static_cast<double>(bytes) / 1024.0);
  else
    std::snprintf(text, sizeof text, "%lld B", bytes);
  return text;
}
