#pragma once
// How fast a job goes and how long it has left, as the status bar and the command line show it:
// the rate of the bytes received over the last seconds, and the time left from the items still to
// come at the pace of those ended so far.

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <utility>

class ProgressRate {
 public:
  using Clock = std::chrono::steady_clock;

  // What the job has done by `now`.
  void Sample(Clock::time_point now, long long bytes, int done, int total);
  // Bytes per second over the last few seconds; nothing before there is enough to tell.
  std::optional<double> BytesPerSecond() const;
  // The time left at the pace so far; nothing while nothing has ended or the total is not known.
  std::optional<std::chrono::seconds> TimeLeft() const;

 private:
  std::deque<std::pair<Clock::time_point, long long>> bytes_;
  std::optional<Clock::time_point> start_;
  Clock::time_point last_{};
  int done_ = 0;
  int total_ = 0;
};

// "3.2 MiB/s" (one decimal; KiB/s below one MiB).
std::string RateText(double bytesPerSecond);
// "剩余 1:05", "剩余 1:02:03".
std::string TimeLeftText(std::chrono::seconds left);
// "12.3 MiB" (KiB below one MiB, bytes below one KiB).
std::string BytesText(long long bytes);
