// The offline trial's main window: the status bar says that it talks to the sample space, and
// where; the caption stays the program's own.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>
#include <QStatusBar>

#include "WidgetTestSupport.h"
#include "app/MainWindow.h"
#include "support/TestDesktop.h"
#include "tools/SampleTrial.h"

namespace {

TEST(SampleTrial, StatusBarNamesTheSampleSpaceAndItsAddressWithTheCaptionUnchanged) {
  TestDesktop desktop;
  MainWindow window;
  const QString caption = window.windowTitle();
  // The note is set before ShowAtStart(), and the checks below show it survives the window's
  // start-up.
  ShowSampleSpaceNote(window, "http://127.0.0.1:8123");
  window.ShowAtStart();
  Settle();
  EXPECT_EQ(window.windowTitle(), caption);
  EXPECT_EQ(caption, QStringLiteral("砚溪QQ空间下载器 V 3.5 20131029"));
  auto* panel = window.findChild<QLabel*>(QStringLiteral("状态条1_2"));
  ASSERT_NE(panel, nullptr);
  // The panel shows only host and port, without the scheme of the address passed in.
  EXPECT_EQ(panel->text(), QStringLiteral("示例空间 127.0.0.1:8123（离线试用）"));
  EXPECT_TRUE(panel->isVisible());
  // The whole note must fit within the panel's width when drawn in the panel's own font.
  EXPECT_LE(QFontMetrics(panel->font()).horizontalAdvance(panel->text()), panel->width());
  for (const char* qq : {"20001", "20002", "20010", "20000"})
    EXPECT_TRUE(panel->toolTip().contains(QString::fromLatin1(qq))) << qq;
}

// When ShowSampleSpaceNote() is never called, the panel keeps the program's own credit text.
TEST(SampleTrial, ProgramWithoutTheSampleSpaceKeepsItsCredits) {
  TestDesktop desktop;
  MainWindow window;
  auto* panel = window.findChild<QLabel*>(QStringLiteral("状态条1_2"));
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->text().contains(QStringLiteral("示例空间")));
}

}  // namespace
