// The program's end while a job runs: closing the main window or choosing "退出程序" stops the
// job first, then ends the program within two seconds; nothing is asked for after the stop.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <chrono>

#include "album/AlbumHandlers.h"
#include "net/ServiceHosts.h"
#include "support/TestDesktop.h"
#include "support/TestMainWindow.h"
#include "support/TestOverride.h"
#include "tools/SampleSpace.h"
#include "widgets/JobRunner.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

QAction* TrayItem(MainWindow& window, const QString& text) {
  for (QAction* a : window.TrayMenu()->actions())
    if (a->text() == text) return a;
  return nullptr;
}

TEST(EndDuringJob, ClosingTheWindowOrQuittingStopsTheJobAndEndsTheProgram) {
  for (const char* how : {"close", "退出程序"}) {
    SCOPED_TRACE(how);
    sample::SampleSpace space;
    ASSERT_GT(space.Start(), 0);
    TestOverride<ServiceHosts> hosts(LocalServiceHosts(space.BaseUrl()));
    TestDesktop desktop;
    QTemporaryDir tmp;
    // Made on the heap and deleted only after exec has returned and the checks below have read its
    // state.
    auto* window = new TestMainWindow;
    window->SetQq(QStringLiteral("20057"));
    window->SetSaveRoot(tmp.path() + "/dl");
    window->show();
    ListAlbums(window->Albums());
    // Each request now waits 100 ms, so the download is still running when the close or quit
    // arrives. Clearing the log leaves only this pass's requests to count.
    space.SetLatencyMs(100);
    space.ClearLog();
    desktop.messages.clear();

    bool returned = false;
    std::optional<Clock::time_point> ended;
    // Runs inside the event loop that exec starts. The flag is set only once DownloadPhotos
    // returns, which shows the handler came back before the program ended.
    QTimer::singleShot(0, [&] {
      DownloadPhotos(window->Albums());
      returned = true;
    });
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      // Fires once, and only after six photo requests, so the stop always lands in the middle of a
      // download.
      if (ended || space.CountRequests("/photo/") < 6) return;
      ended = Clock::now();
      if (std::string(how) == "close")
        window->close();
      else
        TrayItem(*window, QStringLiteral("退出程序"))->trigger();
    });
    watch.start(2);
    // If the program never ends, exit code 1 makes the exec check fail instead of hanging the
    // test.
    QTimer::singleShot(30000, [] { QCoreApplication::exit(1); });  // safety bound only
    EXPECT_EQ(QApplication::exec(), 0);
    ASSERT_TRUE(ended);
    EXPECT_LT(Clock::now() - *ended, 2s);
    EXPECT_TRUE(returned) << "the job ended before the program";
    EXPECT_FALSE(window->isVisible());
    const auto times = space.RequestTimes("/photo/");
    // No photo request may start more than 50 ms after the stop; the margin allows for requests
    // already under way.
    EXPECT_EQ(std::count_if(times.begin(), times.end(),
                            [&](Clock::time_point t) { return t > *ended + 50ms; }),
              0);
    EXPECT_LT(times.size(), 57u);
    ASSERT_FALSE(desktop.messages.isEmpty());
    EXPECT_TRUE(desktop.messages.back().startsWith(QStringLiteral("下载已停止")))
        << desktop.messages.back().toStdString();
    delete window;
  }
}

// The download runs beside the window, not inside it: its handler returns at once, the tray menu
// opens while the photos arrive, and 退出程序 clicked in that menu stops the job and ends the
// program.
TEST(EndDuringJob, TheTrayMenuOpensAndQuitsWhileADownloadRuns) {
  sample::SampleSpace space;
  ASSERT_GT(space.Start(), 0);
  TestOverride<ServiceHosts> hosts(LocalServiceHosts(space.BaseUrl()));
  TestDesktop desktop;
  QTemporaryDir tmp;
  auto* window = new TestMainWindow;
  window->SetQq(QStringLiteral("20057"));
  window->SetSaveRoot(tmp.path() + "/dl");
  window->show();
  ListAlbums(window->Albums());
  space.SetLatencyMs(100);
  space.ClearLog();
  desktop.messages.clear();

  // The handler now returns while its job keeps running, so the menu can open during the download.
  window->Runner().SetRunsToEnd(false);
  DownloadPhotos(window->Albums());
  ASSERT_TRUE(window->Runner().Busy()) << "the handler returned with its job running";

  QMenu* menu = window->TrayMenu();
  bool menuShownDuringJob = false;
  std::optional<Clock::time_point> quit;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (quit || space.CountRequests("/photo/") < 4) return;
    // The first tick only pops the menu up. A later tick clicks it, once the menu is visible and
    // its items have been laid out.
    if (!menu->isVisible()) {
      menu->popup(window->geometry().center());
      return;
    }
    // Records whether the job was still running while the menu was shown.
    menuShownDuringJob = window->Runner().Busy();
    QAction* item = TrayItem(*window, QStringLiteral("退出程序"));
    quit = Clock::now();
    // Clicks the centre of the item's rectangle, as a user would, rather than triggering the
    // action directly.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
  });
  watch.start(5);
  QTimer::singleShot(30000, [] { QCoreApplication::exit(1); });  // safety bound only
  EXPECT_EQ(QApplication::exec(), 0);
  ASSERT_TRUE(quit);
  EXPECT_TRUE(menuShownDuringJob);
  EXPECT_LT(Clock::now() - *quit, 2s);
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(window->Runner().Busy());
  // A count of 57 or more would mean the job went on to its end.
  EXPECT_LT(space.RequestTimes("/photo/").size(), 57u) << "the job went on to its end";
  ASSERT_FALSE(desktop.messages.isEmpty());
  EXPECT_TRUE(desktop.messages.back().startsWith(QStringLiteral("下载已停止")))
      << desktop.messages.back().toStdString();
  delete window;
}

}  // namespace
