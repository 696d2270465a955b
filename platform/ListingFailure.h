#pragma once
// The message of a listing whose answers did not all arrive sound: what failed and why, and how
// many rows were listed all the same (they may be incomplete). Never an "empty space" message
// for a service that did not answer.

#include <QString>
#include <string>

// what: "日志列表"; reason: UTF-8 (PageFailure); unit: "篇日志".
inline QString ListingFailedMessage(const QString& what, const std::string& reason,
                                    long long listed, const QString& unit) {
  QString message = QStringLiteral("读取%1失败：%2").arg(what, QString::fromStdString(reason));
  if (listed > 0) message += QStringLiteral("\n已列出的 %1 %2可能不全").arg(listed).arg(unit);
  return message;
}
