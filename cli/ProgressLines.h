#pragma once
// The lines a backup prints as it goes and at its end, as plain functions of what the jobs tell:
// on a terminal one live line per job (what it does, k of N, bytes, rate and time left); for cron
// or a timer a plain line every tenth of the way or every 30 s, whichever comes first; the summary
// with each failure and its reason, and the same as JSON.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// What a job has told of its progress, with the rate and time left measured over it.
struct ProgressFacts {
  std::string text;  // the job's own text: "相片 12/57", "读取相册列表…"
  int done = 0;
  int total = 0;  // 0 while not known
  long long bytes = 0;
  bool stopping = false;
  std::optional<double> bytesPerSecond;
  std::optional<std::chrono::seconds> timeLeft;
};

// "[相册] 相片 120/3000  35.2 MiB  4.1 MiB/s  剩余 1:05": the job's title, its text (with k/N when
// the text does not say it), then what of bytes, rate and time left is known.
std::string ProgressLine(const std::string& title, const ProgressFacts& facts);

// When a plain line is due: the first time, each time another tenth of the total is done, and
// whenever 30 s have passed since the last line.
class PlainPacer {
 public:
  using Clock = std::chrono::steady_clock;
  bool Due(Clock::time_point now, int done, int total);

 private:
  std::optional<Clock::time_point> last_;
  int tenth_ = -1;
  int total_ = -1;
};

// What one job came to, for the summary.
struct JobReport {
  std::string part;     // "photos"
  std::string title;    // "相片下载"
  std::string message;  // the job's closing message, as the window shows it
  int done = 0;
  int total = 0;
  long long bytes = 0;
  bool stopped = false;
  struct Failure {
    std::string item;
    std::string reason;
  };
  std::vector<Failure> failures;
};

// What the whole backup came to.
struct BackupReport {
  std::string qq;
  std::string accountFolder;  // as shown: an absolute path
  std::vector<JobReport> jobs;
  int exitCode = 0;
  std::chrono::seconds elapsed{0};
  std::string stoppedBy;  // "SIGINT", "SIGTERM" or empty
};

// The summary for a person: each job's message, then every failure with its reason, then one
// line with the result.
std::string SummaryText(const BackupReport& report);
// The same as one JSON object (UTF-8), for --json.
std::string SummaryJson(const BackupReport& report);

// The exit status: 130 or 143 when stopped by SIGINT or SIGTERM; 1 when an item failed; 3 when
// every listing ran whole and found nothing (a space not open to everyone, or empty); else 0.
// (2, bad usage, is decided before any job runs.)
int ExitCodeFor(int stopSignal, int failures, bool nothingFound);
