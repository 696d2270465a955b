/*
 * Shows a job's text in the status bar found through the window's control groups, pumping
 * non-input events after each message so it paints at once; the destructor clears the message. A
 * window without those controls gets nothing.
 */
#include "platform/JobStatus.h"

#include <QCoreApplication>
#include <QStatusBar>
#include <QWidget>

#include "platform/MainWindowControls.h"

namespace {
QStatusBar* StatusBarOf(QWidget* window) {
  const MainWindowControls* c = ControlsOf(window);
  return c ? c->main.statusBar : nullptr;
}
}  // namespace

JobStatus::JobStatus(QWidget* window, QString what) : window_(window), what_(std::move(what)) {
  Show(what_);
}

JobStatus::~JobStatus() {
  if (auto* bar = StatusBarOf(window_)) bar->clearMessage();
}

void JobStatus::Progress(int done, int total) {
  Show(QStringLiteral("%1 %2/%3").arg(what_).arg(done).arg(total));
}

void JobStatus::Show(const QString& text) {
  if (auto* bar = StatusBarOf(window_)) {
    bar->showMessage(text);
    KeepWindowPainted();
  }
}

void KeepWindowPainted() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }
