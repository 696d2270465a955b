// The blog listing: the button that lists an account's articles into the blog list.
#include <QCoreApplication>
#include <QWidget>

#include "blog/BlogCatalogue.h"
#include "blog/BlogHandlers.h"
#include "net/PageFetch.h"
#include "net/ParseState.h"
#include "net/ServiceHosts.h"
#include "platform/DesktopEffects.h"
#include "platform/JobStatus.h"
#include "platform/ListingFailure.h"
#include "platform/MainWindowControls.h"
#include "platform/MainWindowInputs.h"
#include "platform/QtText.h"
#include "platform/ReportList.h"

void ListBlogs(QWidget* window) { FillBlogList(window, QqNumberOf(window)); }

void FillBlogList(QWidget* window, const Text& qq) {
  // What the user did before the click is handled first, once.
  QCoreApplication::processEvents();
  const MainWindowControls* controls = ControlsOf(window);
  if (!controls) return;
  ReportList* list = controls->blog.blogList;
  list->DeleteAllRows();

  // The box is read again for the test; the number sent is the one passed in, as typed.
  if (RemoveSpaces(QqNumberOf(window)).empty()) {
    Desktop().ShowMessage(window, ToQString(EnterQqMessage()));
    return;
  }

  ParseState& state = SharedParse();
  std::vector<BlogRow> rows;
  ListingFetches fetches;
  {
    JobStatus status(window, QStringLiteral("读取日志列表…"));
    state.ParseBuffer = fetches.Fetch(Hosts().blog + CountRequestPath(qq));
    const long long count = CutBlogCount(state.ParseBuffer);
    const Text answer = fetches.Fetch(Hosts().blog + ListRequestPath(qq, count));
    state.ParseBuffer = answer;
    rows = CutBlogRows(answer);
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

  if (fetches.Failed() > 0)
    Desktop().ShowMessage(
        window,
        ListingFailedMessage(QStringLiteral("日志列表"), fetches.FirstReason(),
                             static_cast<long long>(rows.size()), QStringLiteral("篇日志")));
  else if (list->Cell(0, 0).empty())
    Desktop().ShowMessage(window, ToQString(NoBlogMessage()));
  else
    Desktop().ShowMessage(window, ToQString(BlogCountMessage(static_cast<long long>(rows.size()))));
}
