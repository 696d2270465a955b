#pragma once
// What a long job is doing, shown in the main window's status bar ("日志 12/57") while the window
// keeps painting; the credits return when the job ends.

#include <QString>

class QStatusBar;

class JobStatus {
 public:
  // `bar` is the main window's status bar; nullptr shows nothing.
  JobStatus(QStatusBar* bar, QString what);
  ~JobStatus();
  JobStatus(const JobStatus&) = delete;
  JobStatus& operator=(const JobStatus&) = delete;

  // Shows "what done/total" and lets the window repaint.
  void Progress(int done, int total);
  // Shows a free text, e.g. "读取日志列表…".
  void Show(const QString& text);

 private:
  QStatusBar* bar_;
  QString what_;
};
