// A running job in the status bar: its progress bar and stop button, the stop by button or Esc,
// and user input that reaches nothing else while the job runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

#include "widgets/JobStatus.h"

namespace {

void Click(QWidget* w) {
  const QPointF centre(w->width() / 2.0, w->height() / 2.0);
  QMouseEvent press(QEvent::MouseButtonPress, centre, w->mapToGlobal(centre), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, centre, w->mapToGlobal(centre), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QApplication::sendEvent(w, &release);
}

class JobStatusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    other = new QPushButton(QStringLiteral("下载日志"), &window);
    window.setCentralWidget(other);
    window.resize(640, 200);
    window.show();
    QObject::connect(other, &QPushButton::clicked, [this] { ++otherClicks; });
  }
  QProgressBar* Progress() { return window.statusBar()->findChild<QProgressBar*>("jobProgress"); }
  QPushButton* Stop() { return window.statusBar()->findChild<QPushButton*>("jobStop"); }

  QMainWindow window;
  QPushButton* other = nullptr;
  int otherClicks = 0;
};

TEST_F(JobStatusTest, ShowsWhatItDoesWithAProgressBarAndAStopButtonWhileItRuns) {
  {
    JobStatus job(window.statusBar(), QStringLiteral("相片"));
    ASSERT_NE(Progress(), nullptr);
    ASSERT_NE(Stop(), nullptr);
    EXPECT_TRUE(Progress()->isVisible());
    EXPECT_TRUE(Stop()->isVisible());
    EXPECT_EQ(Stop()->text(), QStringLiteral("停止"));
    job.Progress(3, 10);
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("相片 3/10"));
    EXPECT_EQ(Progress()->value(), 3);
    EXPECT_EQ(Progress()->maximum(), 10);
    EXPECT_EQ(Progress()->text(), QStringLiteral("3/10"));
    EXPECT_EQ(JobStatus::Running(), &job);
  }
  EXPECT_FALSE(Progress()->isVisible());
  EXPECT_FALSE(Stop()->isVisible());
  EXPECT_TRUE(window.statusBar()->currentMessage().isEmpty());
  EXPECT_EQ(JobStatus::Running(), nullptr);
}

// The stop comes from the button or from Esc, wherever the focus is; every request of the job
// watches the same signal.
TEST_F(JobStatusTest, TheButtonOrEscStopsTheJob) {
  {
    JobStatus job(window.statusBar(), QStringLiteral("日志"));
    const StopHandle signal = job.Stop();
    EXPECT_FALSE(signal->Stopped());
    Click(Stop());
    EXPECT_TRUE(job.Stopped());
    EXPECT_TRUE(signal->Stopped());
    EXPECT_FALSE(Stop()->isEnabled()) << "once is enough";
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("正在停止…"));
  }
  {
    JobStatus job(window.statusBar(), QStringLiteral("日志"));
    EXPECT_TRUE(Stop()->isEnabled()) << "a new job, a new stop";
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(other, &esc);
    EXPECT_TRUE(job.Stopped());
  }
}

// While a job runs nothing but its stop reaches the window: a click that would start another job
// goes nowhere, now or later. Without a job the window works as ever.
TEST_F(JobStatusTest, OtherInputReachesNothingWhileAJobRuns) {
  {
    JobStatus job(window.statusBar(), QStringLiteral("日志"));
    Click(other);
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QApplication::sendEvent(other, &space);
    EXPECT_EQ(otherClicks, 0);
    EXPECT_FALSE(job.Stopped());
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(otherClicks, 0);
  Click(other);
  EXPECT_EQ(otherClicks, 1);
}

// A step of a job within another (the picture pass within the download) stops with it.
TEST_F(JobStatusTest, AStopReachesEveryJobRunning) {
  JobStatus outer(window.statusBar(), QStringLiteral("日志"));
  JobStatus inner(window.statusBar(), QStringLiteral("图片"));
  Click(Stop());
  EXPECT_TRUE(inner.Stopped());
  EXPECT_TRUE(outer.Stopped());
}

}  // namespace
