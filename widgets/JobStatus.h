#pragma once
// A long job of the main window while it runs, shown in the status bar: what it is doing
// ("日志 12/57"), a progress bar with k of N, and the button "停止". The button or the Esc key
// stops the job: its stop signal is set, and every request of the job watches it. While a job
// runs, user input reaches nothing but the stop button, the Esc key and the tray menu, so no
// second job starts inside it; the window still moves and repaints. The credits return when the
// job ends. User-interface thread only.

#include <QObject>
#include <QString>

#include "net/StopSignal.h"

class QStatusBar;

class JobStatus {
 public:
  // `bar` is the main window's status bar; nullptr shows nothing (the job can still be stopped).
  JobStatus(QStatusBar* bar, QString what);
  ~JobStatus();
  JobStatus(const JobStatus&) = delete;
  JobStatus& operator=(const JobStatus&) = delete;

  // Shows "what done/total" with the progress bar at done of total, and lets the window repaint.
  void Progress(int done, int total);
  // Only the progress bar at done of total, beside whatever text is shown.
  void Count(int done, int total);
  // Shows a free text, e.g. "读取日志列表…".
  void Show(const QString& text);
  // Another step of the same job: "what" of the progress texts from now on.
  void SetWhat(QString what);

  // What every request of the job watches.
  const StopHandle& Stop() const { return stop_; }
  bool Stopped() const { return stop_->Stopped(); }
  // Stops the job, as the button does.
  void RequestStop();

  // The job running now (the innermost), or nullptr.
  static JobStatus* Running();

 private:
  QStatusBar* bar_;
  QString what_;
  StopHandle stop_;
  JobStatus* outer_;
};

// Tells when the last running job has ended, and carries the program's end through a job: a
// window closed, or "退出程序" chosen, while a job runs stops the job first and ends the program
// once it has ended.
class JobWatch : public QObject {
  Q_OBJECT

 public:
  static JobWatch& Instance();
  // Stops the running job and marks the program as ending: no message box is shown from now on.
  void EndProgramAfterJob();
  bool ProgramEnding() const { return ending_; }

 signals:
  // The outermost running job has ended.
  void JobEnded();

 private:
  bool ending_ = false;
};
