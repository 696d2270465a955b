#pragma once
// What the four listings share (the blog list, the album list, one album's photos, the video
// list): their answers fetched through the download engine as pages, retried as files are, at
// most Limits().maxListingBytes each; several at a time, a few ahead of the one taken, when a
// listing asks for many; the failed or unsound answers counted with their reasons; and the one
// message that ends every listing: stopped (how much was listed), failed (what and why, and how
// many rows were listed all the same), nothing found, or the count. Never an "empty space"
// message for a service that did not answer.

#include <QString>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "jobs/Job.h"
#include "net/Download.h"
#include "text/Text.h"

class ListingJob : public Job {
  Q_OBJECT

 public:
  // listing: "日志列表", "相册", "相片列表", "视频列表"; unit: what the rows are ("篇日志").
  ListingJob(QString what, QString listing, QString unit);

 protected:
  // The answer's text as a page fetch gives it (empty when it failed or the job was stopped).
  Text Fetch(const Text& address);
  // Every address requested a few ahead of the answer taken; `each` gets every answer's index and
  // text in the order of the addresses, as it arrives, until the job is stopped.
  void FetchInOrder(const std::vector<Text>& addresses,
                    const std::function<void(std::size_t, const Text&)>& each);
  int Failed() const { return tally_.Failed(); }
  // The reason of the first answer that failed (empty: none did).
  const std::string& FirstFailure() const { return first_; }
  // Whether the job was stopped before every answer was taken.
  bool StoppedEarly() const { return tally_.Stopped() > 0 || Stopped(); }

  // The closing message. `listed` counts the rows listed, `listedText` says so for a stop
  // ("已列出 3 个相册、57 张相片"); `firstReason`: a failure is told by its first reason rather
  // than the one met most often with the number of failures.
  void Conclude(long long listed, const QString& listedText, const QString& nothingFound,
                const QString& done, bool firstReason = false);

 private:
  Text Take(const DownloadOutcome& outcome);

  QString listing_;
  QString unit_;
  DownloadTally tally_;
  std::string first_;
};

// The message texts, for tests: "读取日志列表失败：HTTP 404\n已列出的 3 篇日志可能不全",
// "已停止读取相册：已列出 3 个相册、57 张相片".
QString ListingFailedMessage(const QString& what, const std::string& reason, long long listed,
                             const QString& unit);
QString ListingStoppedMessage(const QString& what, const QString& listed);
