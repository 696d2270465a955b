// The window's job runner: one job at a time, its progress in the status bar (with the rate and
// the time left, measured as the command line measures them, kept live between the job's
// reports), the buttons that start a job disabled while it runs, and 停止 or Esc to stop it, after
// which the window is as before and the job's end is told once.
#include "widgets/JobRunner.h"

#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStringList>
#include <QTest>
#include <condition_variable>
#include <memory>
#include <mutex>

#include <gtest/gtest.h>

#include "support/HeldJob.h"

namespace {

class JobRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    starter = new QPushButton(QStringLiteral("下载"), &window);
    window.setCentralWidget(starter);
    runner = std::make_unique<JobRunner>(&window, window.statusBar());
    runner->AddStarter(starter);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }

  QPushButton* StopButton() { return window.statusBar()->findChild<QPushButton*>("jobStop"); }
  QProgressBar* Progress() { return window.statusBar()->findChild<QProgressBar*>("jobProgress"); }

  // Starts a held job at 12 of 57; the ends it reports are counted.
  HeldJob* Start() {
    auto job = std::make_unique<HeldJob>(QStringLiteral("日志"), 12, 57);
    HeldJob* held = job.get();
    EXPECT_TRUE(runner->Run(std::move(job), [this](Job& j) {
      ++ends;
      endedStopped = j.Stopped();
    }));
    return held;
  }

  QMainWindow window;
  QPushButton* starter = nullptr;
  std::unique_ptr<JobRunner> runner;
  int ends = 0;
  bool endedStopped = false;
};

TEST_F(JobRunnerTest, ARunningJobShowsItsProgressAndKeepsOthersOut) {
  HeldJob* held = Start();
  ASSERT_TRUE(ProcessEventsUntil(
      [&] { return window.statusBar()->currentMessage() == QStringLiteral("日志 12/57"); }));
  EXPECT_EQ(Progress()->value(), 12);
  EXPECT_EQ(Progress()->maximum(), 57);
  EXPECT_TRUE(StopButton()->isVisible());
  EXPECT_FALSE(starter->isEnabled());
  // A second job while one runs is refused and goes.
  EXPECT_FALSE(runner->Run(std::make_unique<HeldJob>(), nullptr));

  held->Release();
  QSignalSpy idle(runner.get(), &JobRunner::Idle);
  ASSERT_TRUE(idle.wait(10000));
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(endedStopped);
  EXPECT_TRUE(starter->isEnabled());
  EXPECT_FALSE(StopButton()->isVisible());
  EXPECT_FALSE(Progress()->isVisible());
  EXPECT_TRUE(window.statusBar()->currentMessage().isEmpty());
}

TEST_F(JobRunnerTest, StopButtonAndEscapeEachStopTheJob) {
  for (const char* how : {"停止", "Esc"}) {
    SCOPED_TRACE(how);
    ends = 0;
    Start();
    QSignalSpy idle(runner.get(), &JobRunner::Idle);
    if (std::string(how) == "Esc")
      QTest::keyClick(&window, Qt::Key_Escape);
    else
      QTest::mouseClick(StopButton(), Qt::LeftButton);
    ASSERT_TRUE(idle.wait(10000));
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(endedStopped);
    EXPECT_TRUE(starter->isEnabled());
    EXPECT_FALSE(runner->Busy());
  }
  // Esc without a job does nothing.
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_EQ(ends, 1);
}

// Receives 1 MiB every 100 ms for twenty items, one report after the first item only: whatever the
// bar shows after that comes from the runner's own look at the job.
class SteadyJob : public Job {
 public:
  SteadyJob() : Job(QStringLiteral("相片")) {}

 protected:
  void Work() override {
    for (int i = 1; i <= 20 && !Stopped(); ++i) {
      std::unique_lock lock(mutex_);
      // The pace of a transfer, cut short by a stop.
      woken_.wait_for(lock, std::chrono::milliseconds(100), [this] { return Stopped(); });
      AddBytes(1 << 20);
      if (i == 1) Report(i, 20);
    }
  }

 private:
  std::mutex mutex_;
  std::condition_variable woken_;
};

TEST(JobRunnerRate, TheStatusBarShowsTheRateAndTheTimeLeftBetweenReports) {
  QMainWindow window;
  JobRunner runner(&window, window.statusBar());
  QStringList shown;
  QObject::connect(window.statusBar(), &QStatusBar::messageChanged,
                   [&shown](const QString& text) { shown << text; });
  QSignalSpy idle(&runner, &JobRunner::Idle);
  ASSERT_TRUE(runner.Run(std::make_unique<SteadyJob>(), nullptr));
  ASSERT_TRUE(idle.wait(10000));
  // About 10 MiB/s; the one report came at 1 of 20, so the text keeps "相片 1/20".
  bool rate = false;
  for (const QString& text : shown)
    if (text.startsWith(QStringLiteral("相片 1/20  ")) && text.contains(QStringLiteral(" MiB/s")))
      rate = true;
  EXPECT_TRUE(rate) << shown.join(" | ").toStdString();
  bool left = false;
  for (const QString& text : shown)
    if (text.contains(QStringLiteral("，剩余 0:"))) left = true;
  EXPECT_TRUE(left) << shown.join(" | ").toStdString();
  EXPECT_TRUE(window.statusBar()->currentMessage().isEmpty()) << "cleared at the end";
}

}  // namespace
