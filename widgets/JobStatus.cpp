/*
 * Tracks long jobs as a stack: the file-level pointer running names the innermost JobStatus, and
 * each object keeps the one it replaced in outer_. Only the outermost job installs the
 * application-wide input filter. When the outermost job is destroyed, it hides the status-bar
 * widgets, removes the filter, closes connections after a stop and emits JobWatch's JobEnded. The
 * progress bar and stop button are found by object name, so those a JobRunner made in the same
 * status bar are reused.
 */
#include "widgets/JobStatus.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

#include "net/Engine.h"
#include "widgets/Waits.h"

namespace {

JobStatus* running = nullptr;

constexpr char kProgressName[] = "jobProgress";
constexpr char kStopName[] = "jobStop";

bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: return true;
    default: return false;
  }
}

// While a job runs: user input reaches only the stop button, the tray menu and a message the job
// shows; Esc stops the job.
class JobInputFilter : public QObject {
 public:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    // Events other than user input always pass through, so painting, moving and timers go on
    // during a job.
    if (!running || !IsUserInput(event->type())) return false;
    // An Esc press stops the innermost job and every outer one, and the press is consumed; the
    // matching key release is then judged like any other input.
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      running->RequestStop();
      return true;
    }
    auto* widget = qobject_cast<QWidget*>(receiver);
    if (!widget) return false;  // the window system's window: the widget below decides
    if (widget->objectName() == QLatin1String(kStopName)) return false;
    if (qobject_cast<QMenu*>(widget)) return false;
    // A message the job itself shows must be answerable.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && widget->window() == modal)
      return false;
    // Returning true swallows the event, so input to every other widget of the application has no
    // effect while a job runs.
    return true;
  }
};

JobInputFilter& Filter() {
  static JobInputFilter filter;
  return filter;
}

// The progress bar and the stop button of a status bar, made on its first job.
QProgressBar* ProgressOf(QStatusBar* bar) {
  if (auto* p = bar->findChild<QProgressBar*>(QLatin1String(kProgressName))) return p;
  auto* progress = new QProgressBar(bar);
  progress->setObjectName(QLatin1String(kProgressName));
  progress->setFixedWidth(150);
  progress->setFormat(QStringLiteral("%v/%m"));
  progress->setAlignment(Qt::AlignCenter);
  bar->addPermanentWidget(progress);
  auto* stop = new QPushButton(QStringLiteral("停止"), bar);
  stop->setObjectName(QLatin1String(kStopName));
  stop->setFocusPolicy(Qt::NoFocus);
  bar->addPermanentWidget(stop);
  progress->hide();
  stop->hide();
  return progress;
}

QPushButton* StopButtonOf(QStatusBar* bar) {
  ProgressOf(bar);
  auto* stop = bar->findChild<QPushButton*>(QLatin1String(kStopName));
  // The window's job runner may have made the button: it stops these jobs too.
  if (stop && !stop->property("stopsWaitingJobs").toBool()) {
    stop->setProperty("stopsWaitingJobs", true);
    QObject::connect(stop, &QPushButton::clicked, [] {
      if (running) running->RequestStop();
    });
  }
  return stop;
}

}  // namespace

JobStatus::JobStatus(QStatusBar* bar, QString what)
    : bar_(bar), what_(std::move(what)), stop_(std::make_shared<StopSignal>()), outer_(running) {
  if (!outer_ && qApp) qApp->installEventFilter(&Filter());
  running = this;
  if (bar_) {
    QProgressBar* progress = ProgressOf(bar_);
    progress->setRange(0, 0);  // busy until the job knows how much there is
    progress->show();
    QPushButton* stop = StopButtonOf(bar_);
    stop->setEnabled(true);
    stop->show();
  }
  Show(what_);
}

JobStatus::~JobStatus() {
  // Restoring the replaced job is correct only when jobs end in the reverse order of their start.
  running = outer_;
  if (bar_ && !outer_) {
    bar_->clearMessage();
    ProgressOf(bar_)->hide();
    StopButtonOf(bar_)->hide();
  }
  if (!outer_) {
    if (qApp) qApp->removeEventFilter(&Filter());
    // A stopped job leaves no connection open.
    if (stop_->Stopped()) Downloads().CloseConnections();
    emit JobWatch::Instance().JobEnded();
  }
}

void JobStatus::Progress(int done, int total) {
  Count(done, total);
  Show(QStringLiteral("%1 %2/%3").arg(what_).arg(done).arg(total));
}

void JobStatus::Count(int done, int total) {
  if (!bar_) return;
  QProgressBar* progress = ProgressOf(bar_);
  // A total of 0 or less gives a full bar rather than the busy one: Count(4, 0) sets range 0..1 at
  // value 1, while Count(4, 10) shows 4/10.
  progress->setRange(0, total > 0 ? total : 1);
  progress->setValue(total > 0 ? done : 1);
}

void JobStatus::Show(const QString& text) {
  if (!bar_) return;
  bar_->showMessage(Stopped() ? QStringLiteral("正在停止…") : text);
  KeepWindowPainted();
}

void JobStatus::SetWhat(QString what) { what_ = std::move(what); }

void JobStatus::RequestStop() {
  // Walks outward from this job, so stopping the innermost job stops every enclosing job too; jobs
  // nested inside this one are not reached.
  for (JobStatus* job = this; job; job = job->outer_) job->stop_->Stop();
  if (bar_) {
    StopButtonOf(bar_)->setEnabled(false);
    bar_->showMessage(QStringLiteral("正在停止…"));
  }
}

JobStatus* JobStatus::Running() { return running; }

JobWatch& JobWatch::Instance() {
  static JobWatch watch;
  return watch;
}

void JobWatch::EndProgramAfterJob() {
  // The flag is set even when no job runs; in that case nothing else changes.
  ending_ = true;
  if (running) running->RequestStop();
}
