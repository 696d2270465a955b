// The window's job runner shows the rate and the time left of a job beside its bar, measured as the
// command line measures them, and keeps them live between the job's reports.
#include <gtest/gtest.h>

#include <QMainWindow>
#include <QProgressBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStringList>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "jobs/Job.h"
#include "widgets/JobRunner.h"

namespace {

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

TEST(JobRunner, TheStatusBarShowsTheRateAndTheTimeLeftBetweenReports) {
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
