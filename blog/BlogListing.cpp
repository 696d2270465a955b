// The blog listing: the button that lists an account's articles into the blog list.
#include <QCoreApplication>

#include "blog/BlogCatalogue.h"
#include "blog/BlogHandlers.h"
#include "jobs/ListingFetches.h"
#include "jobs/MainWindowInputs.h"
#include "net/ServiceHosts.h"
#include "text/PatternScan.h"
#include "widgets/DesktopEffects.h"
#include "widgets/JobStatus.h"
#include "widgets/QtText.h"
#include "widgets/ReportList.h"

void ListBlogs(const BlogControls& c) { FillBlogList(c, QqNumberOf(c.main)); }

void FillBlogList(const BlogControls& c, const Text& qq) {
  // What the user did before the click is handled first, once.
  QCoreApplication::processEvents();
  ReportList* list = c.blogList;
  list->DeleteAllRows();

  // The box is read again for the test; the number sent is the one passed in, as typed.
  if (RemoveSpaces(QqNumberOf(c.main)).empty()) {
    Desktop().ShowMessage(c.main.window, ToQString(EnterQqMessage()));
    return;
  }

  std::vector<BlogRow> rows;
  bool stopped = false;
  int failed = 0;
  std::string reason;
  {
    JobStatus status(c.main.statusBar, QStringLiteral("读取日志列表…"));
    ListingFetches fetches(status);
    const long long count = CutBlogCount(fetches.Fetch(Hosts().blog + CountRequestPath(qq)));
    status.Count(1, 2);
    if (!fetches.Stopped()) {
      const Text answer = fetches.Fetch(Hosts().blog + ListRequestPath(qq, count));
      rows = CutBlogRows(answer);
      // What the listing took apart last stays in the program's parse state.
      KeepParsed(CleanUpSummaries(answer), kSummaryTagPattern);
    }
    stopped = fetches.Stopped();
    failed = fetches.Failed();
    reason = fetches.FirstReason();
  }

  for (const BlogRow& r : rows) {
    const int row = list->InsertRow();
    list->SetCell(row, 0, r.number);
    list->SetCell(row, 1, r.title);
    list->SetCell(row, 2, r.category);
    list->SetCell(row, 3, r.pubTime);
    list->SetCell(row, 4, r.blogId);
    list->SetCheckMark(row, 1);
  }
  list->SetCurrentRow(0);

  if (stopped)
    Desktop().ShowMessage(
        c.main.window, ListingStoppedMessage(QStringLiteral("日志列表"),
                                             QStringLiteral("已列出 %1 篇日志").arg(rows.size())));
  else if (failed > 0)
    Desktop().ShowMessage(c.main.window, ListingFailedMessage(QStringLiteral("日志列表"), reason,
                                                              static_cast<long long>(rows.size()),
                                                              QStringLiteral("篇日志")));
  else if (list->Cell(0, 0).empty())
    Desktop().ShowMessage(c.main.window, ToQString(NoBlogMessage()));
  else
    Desktop().ShowMessage(c.main.window,
                          ToQString(BlogCountMessage(static_cast<long long>(rows.size()))));
}
