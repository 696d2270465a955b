#include "jobs/ListingFetches.h"

#include <algorithm>
#include <deque>

#include "net/Engine.h"
#include "net/ServiceHosts.h"
#include "widgets/JobStatus.h"
#include "widgets/Waits.h"

ListingFetches::ListingFetches(JobStatus& job) : job_(job) {}

Text ListingFetches::Take(const DownloadOutcome& outcome) {
  if (outcome.status == DownloadStatus::Stopped) {
    tally_.Add(outcome);
    return Text();
  }
  DownloadOutcome counted = outcome;
  counted.reason = PageFailure(outcome);
  if (counted.reason.empty()) {
    counted.status = DownloadStatus::Fetched;
  } else {
    counted.status = DownloadStatus::HttpError;  // counted as failed, with its reason
    if (first_.empty()) first_ = counted.reason;
  }
  tally_.Add(counted);
  return PageTextOf(outcome);
}

namespace {

// A listing's answer: a page, capped far below what a file may be.
DownloadRequest ListingRequest(const Text& address) {
  DownloadRequest request = PageRequest(address);
  request.maxBytes = static_cast<long long>(Limits().maxListingBytes);
  return request;
}

}  // namespace

Text ListingFetches::Fetch(const Text& address) {
  DownloadFuture answer = Downloads().Submit(ListingRequest(address), job_.Stop());
  WaitWhilePainting(answer);
  return Take(answer.result());
}

void ListingFetches::FetchInOrder(const std::vector<Text>& addresses,
                                  const std::function<void(std::size_t, const Text&)>& each) {
  // A few ahead of the one taken keep every worker busy; no more are held at once, however many
  // the listing asks for.
  const std::size_t ahead = static_cast<std::size_t>(2 * std::max(1, Limits().parallelRequests));
  std::deque<DownloadFuture> answers;
  std::size_t submitted = 0;
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    for (; submitted < addresses.size() && submitted < i + ahead && !job_.Stopped(); ++submitted)
      answers.push_back(Downloads().Submit(ListingRequest(addresses[submitted]), job_.Stop()));
    if (answers.empty()) break;  // stopped: nothing more was asked for
    DownloadFuture answer = std::move(answers.front());
    answers.pop_front();
    WaitWhilePainting(answer);
    const DownloadOutcome& outcome = answer.result();
    const Text text = Take(outcome);
    if (outcome.status == DownloadStatus::Stopped) continue;
    each(i, text);
  }
}

bool ListingFetches::Stopped() const { return tally_.Stopped() > 0 || job_.Stopped(); }

std::string ListingFetches::Reason() const {
  return tally_.MostCommonReason() + "（" + std::to_string(tally_.Failed()) + " 次读取未成功）";
}

