#pragma once
// The fetches of one listing and the message when its answers did not all arrive sound: what
// failed and why, and how many rows were listed all the same (they may be incomplete). Never an
// "empty space" message for a service that did not answer.

#include <QString>
#include <string>

#include "text/Text.h"

// The answers of one listing, each fetched on a worker while the window keeps painting. Counts
// the failed or unsound answers and keeps the first reason. User-interface thread only.
class ListingFetches {
 public:
  // The answer's text as FetchPageText gives it (empty when it failed).
  Text Fetch(const Text& address);
  int Failed() const { return failed_; }
  // UTF-8: the first failure's reason, "HTTP 404"; empty when none failed.
  const std::string& FirstReason() const { return first_; }
  // The first reason and the number of failures: "HTTP 404（3 次读取未成功）".
  std::string Reason() const;

 private:
  int failed_ = 0;
  std::string first_;
};

// what: "日志列表"; reason: UTF-8; unit: "篇日志".
QString ListingFailedMessage(const QString& what, const std::string& reason, long long listed,
                             const QString& unit);
