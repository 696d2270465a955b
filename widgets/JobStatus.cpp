#include "widgets/JobStatus.h"

#include <QStatusBar>

#include "widgets/Waits.h"

JobStatus::JobStatus(QStatusBar* bar, QString what) : bar_(bar), what_(std::move(what)) {
  Show(what_);
}

JobStatus::~JobStatus() {
  if (bar_) bar_->clearMessage();
}

void JobStatus::Progress(int done, int total) {
  Show(QStringLiteral("%1 %2/%3").arg(what_).arg(done).arg(total));
}

void JobStatus::Show(const QString& text) {
  if (!bar_) return;
  bar_->showMessage(text);
  KeepWindowPainted();
}
