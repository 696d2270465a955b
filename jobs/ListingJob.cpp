/*
 * Fetches a listing's pages through the download engine, counting each answer in tally_ and
 * keeping the first failure's reason. It then turns those counts into the listing's closing
 * message. Subclasses call Fetch or FetchInOrder during Work and Conclude at its end.
 */
#include "jobs/ListingJob.h"

#include <algorithm>
#include <deque>

#include "net/Engine.h"
#include "net/ServiceHosts.h"

namespace {

// A listing's answer: a page, capped far below what a file may be.
DownloadRequest ListingRequest(const Text& address) {
  DownloadRequest request = PageRequest(address);
  request.maxBytes = static_cast<long long>(Limits().maxListingBytes);
  return request;
}

}  // namespace

ListingJob::ListingJob(QString what, QString listing, QString unit)
    : Job(std::move(what)), listing_(std::move(listing)), unit_(std::move(unit)) {}

Text ListingJob::Take(const DownloadOutcome& outcome) {
  if (outcome.status == DownloadStatus::Stopped) {
    tally_.Add(outcome);
    return Text();
  }
  // Stopped answers return above before their bytes are added, so only the other answers feed the
  // rate.
  AddBytes(outcome.received);
  DownloadOutcome counted = outcome;
  // PageFailure decides whether an answer is sound: an answer can arrive and still carry a reason,
  // and it is then counted as failed.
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

Text ListingJob::Fetch(const Text& address) {
  return Take(Downloads().Submit(ListingRequest(address), Stop()).result());
}

void ListingJob::FetchInOrder(const std::vector<Text>& addresses,
                              const std::function<void(std::size_t, const Text&)>& each) {
  // A few ahead of the one taken keep every worker busy; no more are held at once, however many
  // the listing asks for.
  const std::size_t ahead = static_cast<std::size_t>(2 * std::max(1, Limits().parallelRequests));
  std::deque<DownloadFuture> answers;
  std::size_t submitted = 0;
  // With parallelRequests at 4, ahead is 8: before answer i is taken, addresses up to i+7 are
  // submitted, so at most 8 futures are held at once.
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    for (; submitted < addresses.size() && submitted < i + ahead && !Stopped(); ++submitted)
      answers.push_back(Downloads().Submit(ListingRequest(addresses[submitted]), Stop()));
    if (answers.empty()) break;  // stopped: nothing more was asked for
    DownloadFuture answer = std::move(answers.front());
    answers.pop_front();
    // result() waits for this answer while the later ones keep downloading.
    const DownloadOutcome& outcome = answer.result();
    const Text text = Take(outcome);
    // Stopped answers are skipped, but failed ones still reach each, together with their text.
    if (outcome.status == DownloadStatus::Stopped) continue;
    each(i, text);
  }
}

void ListingJob::Conclude(long long listed, const QString& listedText, const QString& nothingFound,
                          const QString& done, bool firstReason) {
  // A stop outranks failures, and failures outrank nothingFound, which is used only for zero rows
  // and only when it is given.
  if (StoppedEarly()) {
    SetMessage(ListingStoppedMessage(listing_, listedText));
  } else if (Failed() > 0) {
    const std::string reason =
        firstReason ? first_
                    : tally_.MostCommonReason() + "（" + std::to_string(Failed()) + " 次读取未成功）";
    SetMessage(ListingFailedMessage(listing_, reason, listed, unit_));
  } else {
    SetMessage(listed == 0 && !nothingFound.isEmpty() ? nothingFound : done);
  }
}

QString ListingFailedMessage(const QString& what, const std::string& reason, long long listed,
                             const QString& unit) {
  QString message = QStringLiteral("读取%1失败：%2").arg(what, QString::fromStdString(reason));
  // The line saying the rows may be incomplete is added only when some rows were listed.
  if (listed > 0) message += QStringLiteral("\n已列出的 %1 %2可能不全").arg(listed).arg(unit);
  return message;
}

QString ListingStoppedMessage(const QString& what, const QString& listed) {
  return QStringLiteral("已停止读取%1：%2").arg(what, listed);
}
