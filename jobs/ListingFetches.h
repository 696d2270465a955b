#pragma once
// The fetches of one listing and the message when its answers did not all arrive sound: what
// failed and why, and how many rows were listed all the same (they may be incomplete). Never an
// "empty space" message for a service that did not answer.

#include <QString>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "jobs/ListingJob.h"
#include "net/Download.h"
#include "text/Text.h"

class JobStatus;

// The answers of one listing, fetched through the download engine as pages (retried as files are)
// while the window keeps painting, and stopped with the job. Counts the failed or unsound answers
// and their reasons. User-interface thread only.
class ListingFetches {
 public:
  explicit ListingFetches(JobStatus& job);

  // The answer's text as FetchPageText gives it (empty when it failed or the job was stopped); at
  // most Limits().maxListingBytes.
  Text Fetch(const Text& address);
  // Every address requested a few ahead of the answer taken (so that only a few answers are held
  // at once); `each` gets every answer's index and text in the order of the addresses, as the
  // answer arrives, until the job is stopped. An answer may be Limits().maxListingBytes long.
  void FetchInOrder(const std::vector<Text>& addresses,
                    const std::function<void(std::size_t, const Text&)>& each);

  int Failed() const { return tally_.Failed(); }
  // Whether the job was stopped before every answer was taken.
  bool Stopped() const;
  // UTF-8: the first failure's reason, "HTTP 404"; empty when none failed.
  const std::string& FirstReason() const { return first_; }
  // The reason met most often and the number of failures: "HTTP 404（3 次读取未成功）".
  std::string Reason() const;

 private:
  // Counts the answer and gives its text.
  Text Take(const DownloadOutcome& outcome);

  JobStatus& job_;
  DownloadTally tally_;
  std::string first_;
};

