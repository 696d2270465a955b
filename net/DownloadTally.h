#pragma once
// What one job's downloads came to, for its closing message.

#include <string>
#include <utility>
#include <vector>

struct DownloadOutcome;

// Tallies the outcomes of one job for its completion message. A request the stop kept from
// finishing counts as stopped, not as failed.
class DownloadTally {
 public:
  void Add(const DownloadOutcome& outcome);
  int Saved() const { return saved_; }
  int AlreadyThere() const { return alreadyThere_; }
  int Failed() const { return failed_; }
  int Stopped() const { return stopped_; }
  // The reason met most often among the failures (the first met on a tie); empty when none failed.
  std::string MostCommonReason() const;

 private:
  int saved_ = 0;
  int alreadyThere_ = 0;
  int failed_ = 0;
  int stopped_ = 0;
  std::vector<std::pair<std::string, int>> reasons_;
};
