#include "video/VideoHandlers.h"

#include <QCoreApplication>

#include "jobs/AccountFolderCheck.h"
#include "jobs/ListingFetches.h"
#include "jobs/MainWindowInputs.h"
#include "net/ServiceHosts.h"
#include "text/Conversions.h"
#include "text/PatternScan.h"
#include "video/VideoDiscovery.h"
#include "video/VideoTexts.h"
#include "video/VideoWindow.h"
#include "widgets/DesktopEffects.h"
#include "widgets/JobStatus.h"
#include "widgets/QtText.h"
#include "widgets/ReportList.h"

void ListVideos(const VideoControls& c) {
  // What the user did before the click is handled first, once.
  QCoreApplication::processEvents();
  QWidget* window = c.main.window;
  ReportList* titles = c.titleList;
  ReportList* videos = c.videoList;
  titles->DeleteAllRows();
  videos->DeleteAllRows();

  const Text qq = QqNumberOf(c.main);
  if (RemoveSpaces(qq).empty()) {
    Desktop().ShowMessage(window, QStringLiteral("请输入QQ号码！"));
    return;
  }

  long long running = 1;
  bool stopped = false;
  int failed = 0;
  std::string reason;
  {
    JobStatus status(c.main.statusBar, QStringLiteral("读取文章列表…"));
    ListingFetches fetches(status);
    const ServiceHosts hosts = Hosts();

    // Title pass: pages of 15 until one holds 14 entries or fewer, repeats the page before it (a
    // service that answers the same entries whatever the offset), or the page cap is reached.
    int lastNumber = 0;
    std::vector<TitleRow> before;
    for (long long page = 1; page <= kMaxTitlePages && !fetches.Stopped(); ++page) {
      status.Show(QStringLiteral("读取文章列表：第 %1 页").arg(page));
      const Text path =
          TitleListRequestPath(qq, page, hosts.styleHost, hosts.imageHost, hosts.blogHost);
      Text answer = fetches.Fetch(hosts.blog + path);
      std::vector<TitleRow> rows = CutTitleRows(answer, page);
      KeepParsed(std::move(answer), TitleEntryPattern());
      if (page > 1 && RepeatsPage(rows, before)) break;
      for (const TitleRow& r : rows) {
        const int row = titles->InsertRow();
        titles->SetCell(row, 0, r.number);
        titles->SetCell(row, 1, r.title);
        titles->SetCell(row, 3, r.blogId);
        lastNumber = static_cast<int>(TextToInteger(r.number));
      }
      if (static_cast<int>(rows.size()) < kTitlesPerPage) break;
      before = std::move(rows);
    }

    // Video pass: every listed article, asked for several at a time and taken in row order, so
    // the players are numbered over all of them as one request after the other would number them.
    std::vector<Text> addresses;
    for (int k = 0; k < lastNumber; ++k)
      addresses.push_back(hosts.blog + ArticleRequestPath(qq, titles->Cell(k, 3)));
    if (!fetches.Stopped())
      fetches.FetchInOrder(addresses, [&](std::size_t k, const Text& answer) {
        const int current = static_cast<int>(k);
        titles->SetCurrentRow(current);
        status.SetWhat(QStringLiteral("查找视频"));
        status.Progress(current + 1, lastNumber);
        Text page = answer;
        const std::vector<Text> found = CutVideoAddresses(page);
        KeepParsed(std::move(page), kPlayerEntryPattern);
        for (const Text& address : found) {
          const int row = videos->InsertRow();
          videos->SetCell(row, 2, address);
          videos->SetCell(row, 1, titles->Cell(current, 1));
          videos->SetCell(row, 0, NumberToText(running));
          ++running;
        }
      });
    stopped = fetches.Stopped();
    failed = fetches.Failed();
    reason = fetches.Reason();
  }

  if (stopped)
    Desktop().ShowMessage(
        window, ListingStoppedMessage(QStringLiteral("视频"),
                                      QStringLiteral("已找到 %1 个视频").arg(running - 1)));
  else if (failed > 0)
    Desktop().ShowMessage(window, ListingFailedMessage(QStringLiteral("文章"), reason, running - 1,
                                                       QStringLiteral("个视频")));
  else
    Desktop().ShowMessage(window, ToQString(VideoCountMessage(running - 1)));
}

void OpenVideoWindow(const VideoControls& c) {
  QWidget* window = c.main.window;
  if (SaveRootOf(c.main).empty()) {
    Desktop().ShowMessage(window, QStringLiteral("请先选择保存位置"));
    return;
  }
  ReportList* videos = c.videoList;
  const int row = videos->CurrentRow();
  const Text address = videos->Cell(row, 2);
  if (address.empty()) return;

  // The account folder must hold the copies: a folder that cannot be made is said now, not by
  // a failed save whose message blames the video.
  const auto accountFolder = ExactAccountFolder(c.main);
  if (!accountFolder || !EnsureAccountFolder(window, *accountFolder)) return;

  VideoAddress() = address;
  VideoTitle() = videos->Cell(row, 1);
  VideoAccountFolder() = *accountFolder;

  VideoWindow videoWindow(window);
  videoWindow.exec();
}
