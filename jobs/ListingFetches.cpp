#include "jobs/ListingFetches.h"

#include "net/PageFetch.h"
#include "widgets/Waits.h"

Text ListingFetches::Fetch(const Text& address) {
  const FetchResult r = RunWhilePainting([address] { return FetchPageChecked(address); });
  if (std::string why = PageFailure(r); !why.empty()) {
    if (failed_++ == 0) first_ = std::move(why);
  }
  return PageTextOf(r);
}

std::string ListingFetches::Reason() const {
  return first_ + "（" + std::to_string(failed_) + " 次读取未成功）";
}

QString ListingFailedMessage(const QString& what, const std::string& reason, long long listed,
                             const QString& unit) {
  QString message = QStringLiteral("读取%1失败：%2").arg(what, QString::fromStdString(reason));
  if (listed > 0) message += QStringLiteral("\n已列出的 %1 %2可能不全").arg(listed).arg(unit);
  return message;
}
