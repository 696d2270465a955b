// The album tab of the real main window: its buttons and the album list's double click start the
// album jobs, against the sample space. The clicks return at once; the jobs end on their own, the
// buttons that start a job disabled meanwhile.
#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "app/MainWindow.h"
#include "net/ServiceHosts.h"
#include "support/TestDesktop.h"
#include "support/TestOverride.h"
#include "tools/SampleSpace.h"
#include "widgets/JobRunner.h"
#include "widgets/ReportView.h"

namespace {

TEST(AlbumTab, ListDoubleClickAndDownloadThroughTheWindow) {
  sample::SampleSpace space;
  ASSERT_GT(space.Start(), 0);
  TestOverride<ServiceHosts> hosts(LocalServiceHosts(space.BaseUrl()));
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  TestDesktop desktop;
  MainWindow window;
  window.findChild<QLineEdit*>(QStringLiteral("编辑框1"))->setText(QStringLiteral("20001"));
  window.findChild<QLineEdit*>(QStringLiteral("保存位置"))->setText(tmp.path() + "/dl");
  auto* albums = window.findChild<ReportView*>(QStringLiteral("超级列表框_相册"));
  auto* photos = window.findChild<ReportView*>(QStringLiteral("超级列表框_相片"));
  auto* download = window.findChild<QPushButton*>(QStringLiteral("下载1"));
  ASSERT_TRUE(albums && photos && download);
  QSignalSpy idle(&window.Runner(), &JobRunner::Idle);

  window.findChild<QPushButton*>(QStringLiteral("查看相册"))->click();
  EXPECT_TRUE(window.Runner().Busy());
  EXPECT_FALSE(download->isEnabled()) << "no second job while one runs";
  ASSERT_TRUE(idle.wait(20000));
  EXPECT_TRUE(download->isEnabled());
  EXPECT_EQ(albums->RowCount(), 4);
  EXPECT_EQ(photos->RowCount(), 9);
  EXPECT_EQ(desktop.messages.value(0), QStringLiteral("该QQ总共有 4 个相册\r\n\r\n总共 9 张相片"));

  albums->SetCurrentRow(1);
  emit albums->DoubleClicked();
  ASSERT_TRUE(idle.wait(20000));
  EXPECT_EQ(photos->RowCount(), 3);
  EXPECT_EQ(desktop.messages.value(1), QStringLiteral("该QQ总共有 3 张相片"));

  space.ClearLog();
  download->click();
  ASSERT_TRUE(idle.wait(20000));
  EXPECT_EQ(space.CountRequests("/photo/"), 3u);
  EXPECT_EQ(desktop.messages.value(3), QStringLiteral("下载完成"));
  EXPECT_EQ(QDir(tmp.path() + QStringLiteral("/dl20001/家人")).entryList(QDir::Files).size(), 3);
  ASSERT_EQ(desktop.opened.size(), 1u);
}

}  // namespace
