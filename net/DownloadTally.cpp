/*
 * Sorts each outcome into saved, already there, stopped or failed. Failures are also counted per
 * reason text, in the order first met, which MostCommonReason scans.
 */
#include "net/DownloadTally.h"

#include "net/Download.h"

void DownloadTally::Add(const DownloadOutcome& outcome) {
  // Fetched pages count as saved.
  if (outcome.status == DownloadStatus::Saved || outcome.status == DownloadStatus::Fetched) {
    ++saved_;
    return;
  }
  if (outcome.status == DownloadStatus::AlreadyThere) {
    ++alreadyThere_;
    return;
  }
  if (outcome.status == DownloadStatus::Stopped) {
    ++stopped_;
    return;
  }
  ++failed_;
  for (auto& [reason, count] : reasons_) {
    if (reason == outcome.reason) {
      ++count;
      return;
    }
  }
  reasons_.push_back({outcome.reason, 1});
}

std::string DownloadTally::MostCommonReason() const {
  const std::pair<std::string, int>* best = nullptr;
  for (const auto& entry : reasons_)
    if (!best || entry.second > best->second) best = &entry;
  return best ? best->first : std::string();
}
