// The video tab of the real main window against the sample space: the button starts the listing
// (the click returns at once, the job ends on its own), a double click on a video opens the video
// window, whose player caches it for a save.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>

#include "app/MainWindow.h"
#include "app/WidgetTestSupport.h"
#include "net/ServiceHosts.h"
#include "platform/Gbk.h"
#include "support/TestDesktop.h"
#include "support/TestOverride.h"
#include "support/VideoSave.h"
#include "tools/SampleSpace.h"
#include "video/VideoWindow.h"
#include "widgets/JobRunner.h"
#include "widgets/ReportView.h"
#include "widgets/VideoPlayerBox.h"

namespace fs = std::filesystem;

namespace {

class VideoTab : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UseOwnCacheFolder("video_tab_test"); }
  static void TearDownTestSuite() { RemoveOwnCacheFolder(); }

  void SetUp() override {
    ASSERT_GT(space.Start(), 0);
    hosts_.value = LocalServiceHosts(space.BaseUrl());
    char pattern[] = "/tmp/qz-video-tab-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root = pattern;
    window.ShowAtStart();
    Settle();
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  template <class T>
  T* Find(const char* name) {
    return window.findChild<T*>(QString::fromUtf8(name));
  }

  sample::SampleSpace space;
  TestOverride<ServiceHosts> hosts_;  // pointing at the sample space
  TestDesktop desktop;
  MainWindow window;
  fs::path root;
};

TEST_F(VideoTab, ListThenOpenPlayAndSaveTheSecondVideo) {
  Find<QLineEdit>("编辑框1")->setText(QStringLiteral("20030"));
  Find<QLineEdit>("保存位置")->setText(QString::fromStdString((root / "dl").string()));
  QSignalSpy idle(&window.Runner(), &JobRunner::Idle);
  auto* listing = Find<QPushButton>("查看视频");
  listing->click();
  EXPECT_TRUE(window.Runner().Busy());
  EXPECT_FALSE(listing->isEnabled()) << "no second job while one runs";
  ASSERT_TRUE(idle.wait(20000));
  EXPECT_TRUE(listing->isEnabled());
  auto* videos = Find<ReportView>("超级列表框_视频");
  ASSERT_EQ(videos->RowCount(), 4);
  EXPECT_EQ(desktop.messages, QStringList{QStringLiteral("该空间共有 4 个视频")});
  EXPECT_EQ(Find<ReportView>("超级列表框_日志1")->RowCount(), 30);

  const sample::Article& article = sample::FindAccount("20030")->articles[15];
  videos->SetCurrentRow(2);  // the second player of article 16
  QString shown;
  WhenModalOpens act([&](QWidget* modal) {
    // Closed on every way out, a failed assertion included, so the handler returns.
    struct Closer {
      QWidget* w;
      ~Closer() { w->close(); }
    } closer{modal};
    auto* videoWindow = qobject_cast<VideoWindow*>(modal);
    ASSERT_NE(videoWindow, nullptr);
    shown = videoWindow->findChild<QLabel*>(QStringLiteral("标签2"))->text();
    VideoPlayerBox* box = videoWindow->PlayerBox();
    QSignalSpy cached(box, &VideoPlayerBox::Cached);
    if (!box->StreamEnded()) cached.wait(60000);
    videoWindow->RescanCache();
    ASSERT_EQ(videoWindow->NameList()->count(), 1);
    videoWindow->NameList()->setCurrentRow(0);
    QSignalSpy saved(videoWindow, &VideoWindow::SaveEnded);
    emit videoWindow->NameList()->itemDoubleClicked(videoWindow->NameList()->item(0));
    ASSERT_TRUE(saved.wait(20000));
  });
  emit videos->DoubleClicked();
  EXPECT_TRUE(act.Opened());
  EXPECT_EQ(shown.toStdString(), ToUtf8(article.title));
  EXPECT_EQ(desktop.messages.back(), QStringLiteral("下载成功"));
  const fs::path copy = root / "dl20030" / "视频" / (ToUtf8(article.title) + ".flv");
  std::ifstream in(copy, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
            *sample::FileBytes(article.videos[1]));
}

}  // namespace
