/*
 * Runs the article listing without a window. A count request comes first, then a request for that
 * many summaries, which are cut into rows. The rows go to the window by RowsListed, and their
 * number is the job's Saved() count.
 */
#include "blog/BlogJobs.h"

#include "net/ServiceHosts.h"
#include "platform/Gbk.h"

namespace {

// Turns a Text into a QString through its UTF-8 form.
QString Gbk(const Text& text) { return QString::fromStdString(ToUtf8(text)); }

}  // namespace

BlogListJob::BlogListJob(Text qq)
    : ListingJob(QStringLiteral("读取日志列表…"), QStringLiteral("日志列表"),
                 QStringLiteral("篇日志")),
      qq_(std::move(qq)) {
  // Registers the row vector so that RowsListed can carry it through a queued connection to the
  // window's thread.
  qRegisterMetaType<std::vector<BlogRow>>();
}

void BlogListJob::Work() {
  Show(QStringLiteral("读取日志列表…"));
  const long long count = CutBlogCount(Fetch(Hosts().blog + CountRequestPath(qq_)));
  Count(1, 2);
  // A stop after the count skips the list request, so the rows stay empty and the job concludes
  // with none listed.
  if (!StoppedEarly()) {
    rows_ = CutBlogRows(Fetch(Hosts().blog + ListRequestPath(qq_, count)));
    emit RowsListed(rows_);
  }
  const long long listed = static_cast<long long>(rows_.size());
  AddSaved(static_cast<int>(listed));
  // Only the first fetch failure is recorded, under the listing's own name.
  if (Failed() > 0) AddFailure("日志列表", FirstFailure());
  Conclude(listed, QStringLiteral("已列出 %1 篇日志").arg(listed),
           rows_.empty() ? Gbk(NoBlogMessage()) : QString(),
           rows_.empty() ? Gbk(NoBlogMessage()) : Gbk(BlogCountMessage(listed)), true);
}
