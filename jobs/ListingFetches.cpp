#include "jobs/ListingFetches.h"

#include "net/Engine.h"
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

Text ListingFetches::Fetch(const Text& address) {
  QFuture<DownloadOutcome> answer = Downloads().Submit(PageRequest(address), job_.Stop());
  WaitWhilePainting(answer);
  return Take(answer.result());
}

void ListingFetches::FetchInOrder(const std::vector<Text>& addresses,
                                  const std::function<void(std::size_t, const Text&)>& each) {
  std::vector<QFuture<DownloadOutcome>> answers;
  answers.reserve(addresses.size());
  for (const Text& address : addresses)
    answers.push_back(Downloads().Submit(PageRequest(address), job_.Stop()));
  for (std::size_t i = 0; i < answers.size(); ++i) {
    WaitWhilePainting(answers[i]);
    const DownloadOutcome& outcome = answers[i].result();
    const Text text = Take(outcome);
    if (outcome.status == DownloadStatus::Stopped) continue;
    each(i, text);
  }
}

bool ListingFetches::Stopped() const { return tally_.Stopped() > 0 || job_.Stopped(); }

std::string ListingFetches::Reason() const {
  return tally_.MostCommonReason() + "（" + std::to_string(tally_.Failed()) + " 次读取未成功）";
}

QString ListingFailedMessage(const QString& what, const std::string& reason, long long listed,
                             const QString& unit) {
  QString message = QStringLiteral("读取%1失败：%2").arg(what, QString::fromStdString(reason));
  if (listed > 0) message += QStringLiteral("\n已列出的 %1 %2可能不全").arg(listed).arg(unit);
  return message;
}

QString ListingStoppedMessage(const QString& what, const QString& listed) {
  return QStringLiteral("已停止读取%1：%2").arg(what, listed);
}
