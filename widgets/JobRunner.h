#pragma once
// Runs one job at a time for a window: shows it in the status bar (what it does, a progress bar
// with k of N, the rate and the time left, and the button "停止"), stops it on 停止 or the Esc
// key, keeps the controls that start a job disabled while it runs (so no second job starts over
// the first, and the user sees why a button does nothing), and once it has ended hands it back to
// whoever started it and lets it go. Everything else of the window keeps working while a job
// runs: the window moves, minimises and closes, the tray menu opens. User-interface thread only.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "jobs/Job.h"
#include "jobs/ProgressRate.h"

class QProgressBar;
class QPushButton;
class QShortcut;
class QStatusBar;
class QWidget;

class JobRunner : public QObject {
  Q_OBJECT

 public:
  // `window` takes the Esc key; `bar` shows the job (nullptr: nothing is shown).
  JobRunner(QWidget* window, QStatusBar* bar);
  ~JobRunner() override;

  // A control that starts a job: disabled while one runs.
  void AddStarter(QWidget* control);
  // Starts the job, unless one runs already (then false, and the job goes). `ended` runs once
  // the job has ended, before it goes.
  bool Run(std::unique_ptr<Job> job, std::function<void(Job&)> ended);
  bool Busy() const { return job_ != nullptr; }
  Job* Current() const { return job_.get(); }
  // Stops the running job, as 停止 does.
  void StopCurrent();
  // The program ends: the running job is stopped (the desktop's effects show nothing more).
  void EndAfterJob();
  // For tests and tools that drive the window from code: Run returns only once its job has ended
  // (the window keeps working meanwhile, as ever).
  void SetRunsToEnd(bool toEnd) { runsToEnd_ = toEnd; }

 signals:
  // A job has ended and its `ended` has run.
  void Idle();

 private:
  void Show(const JobProgress& progress);
  void Finish();
  void SetStartersEnabled(bool enabled);

  QWidget* window_;
  QStatusBar* bar_;
  QProgressBar* progress_ = nullptr;
  QPushButton* stop_ = nullptr;
  QShortcut* escape_ = nullptr;
  std::vector<QPointer<QWidget>> starters_;
  std::unique_ptr<Job> job_;
  std::function<void(Job&)> ended_;
  ProgressRate rate_;
  // Samples the running job between its reports, so the rate and the time left stay live while a
  // large file arrives.
  QTimer ticker_;
  bool runsToEnd_ = false;
};
