/*
 * Runs one Job at a time. Run takes the job, disables the registered starters, enables Esc, shows
 * the status-bar progress bar and stop button, and then starts the job. Show receives progress
 * from the job's Progressed signal and, when there is a bar, from a 500 ms ticker that polls
 * Progress(). The job's Ended signal leads to Finish, which undoes all of this, runs the caller's
 * callback and destroys the job before emitting Idle.
 */
#include "widgets/JobRunner.h"

#include <QEventLoop>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>

#include "net/Engine.h"

// The widgets are named jobProgress and jobStop, the names JobStatus looks up, so both kinds of
// job share one progress bar and stop button per status bar.
JobRunner::JobRunner(QWidget* window, QStatusBar* bar) : window_(window), bar_(bar) {
  ticker_.setInterval(500);
  connect(&ticker_, &QTimer::timeout, this, [this] {
    if (job_) Show(job_->Progress());
  });
  if (bar_) {
    progress_ = new QProgressBar(bar_);
    progress_->setObjectName(QStringLiteral("jobProgress"));
    progress_->setFixedWidth(150);
    progress_->setFormat(QStringLiteral("%v/%m"));
    progress_->setAlignment(Qt::AlignCenter);
    bar_->addPermanentWidget(progress_);
    stop_ = new QPushButton(QStringLiteral("停止"), bar_);
    stop_->setObjectName(QStringLiteral("jobStop"));
    stop_->setFocusPolicy(Qt::NoFocus);
    connect(stop_, &QPushButton::clicked, this, &JobRunner::StopCurrent);
    bar_->addPermanentWidget(stop_);
    progress_->hide();
    stop_->hide();
  }
  if (window_) {
    escape_ = new QShortcut(QKeySequence(Qt::Key_Escape), window_);
    escape_->setContext(Qt::WindowShortcut);
    escape_->setEnabled(false);
    connect(escape_, &QShortcut::activated, this, &JobRunner::StopCurrent);
  }
}

JobRunner::~JobRunner() {
  // A job still running at the window's end is stopped and waited for by its own destructor.
  if (job_) job_->RequestStop();
}

// QPointer entries become null when their control is destroyed, so SetStartersEnabled skips them
// instead of touching a freed widget.
void JobRunner::AddStarter(QWidget* control) { starters_.emplace_back(control); }

void JobRunner::SetStartersEnabled(bool enabled) {
  for (const QPointer<QWidget>& control : starters_)
    if (control) control->setEnabled(enabled);
}

bool JobRunner::Run(std::unique_ptr<Job> job, std::function<void(Job&)> ended) {
  // When a job is already held, or the job is null, Run returns false and the refused job is
  // destroyed as its argument goes out of scope.
  if (job_ || !job) return false;
  job_ = std::move(job);
  ended_ = std::move(ended);
  rate_ = ProgressRate();
  connect(job_.get(), &Job::Progressed, this, &JobRunner::Show);
  connect(job_.get(), &Job::Ended, this, &JobRunner::Finish);
  SetStartersEnabled(false);
  if (escape_) escape_->setEnabled(true);
  if (bar_) {
    progress_->setRange(0, 0);  // busy until the job knows how much there is
    progress_->show();
    stop_->setEnabled(true);
    stop_->show();
  }
  job_->Start();
  if (bar_) ticker_.start();
  if (runsToEnd_) {
    QEventLoop loop;
    connect(this, &JobRunner::Idle, &loop, &QEventLoop::quit);
    // Start may already have ended the job, so that Finish has cleared job_ and emitted Idle;
    // entering the loop then would wait for an Idle that never comes.
    if (job_) loop.exec();
  }
  return true;
}

void JobRunner::StopCurrent() {
  if (!job_) return;
  job_->RequestStop();
  if (stop_) stop_->setEnabled(false);
}

void JobRunner::EndAfterJob() { StopCurrent(); }

void JobRunner::Show(const JobProgress& p) {
  if (!bar_ || !job_) return;
  if (p.total > 0) {
    progress_->setRange(0, p.total);
    progress_->setValue(p.done);
  }
  if (p.stopping) {
    bar_->showMessage(QStringLiteral("正在停止…"));
    return;
  }
  rate_.Sample(ProgressRate::Clock::now(), p.bytes, p.done, p.total);
  QString text = p.text;
  if (p.bytes > 0) {
    if (const auto rate = rate_.BytesPerSecond())
      text += QStringLiteral("  ") + QString::fromStdString(RateText(*rate));
    if (const auto left = rate_.TimeLeft())
      text += QStringLiteral("，") + QString::fromStdString(TimeLeftText(*left));
  }
  bar_->showMessage(text);
}

void JobRunner::Finish() {
  if (!job_) return;
  // Moving job_ and ended_ out first leaves the runner idle during the callback, so the callback
  // can call Run for a next job without being refused or overwritten.
  std::unique_ptr<Job> job = std::move(job_);
  std::function<void(Job&)> ended = std::move(ended_);
  ticker_.stop();
  // A stopped job leaves no connection open.
  if (job->Stopped()) Downloads().CloseConnections();
  if (bar_) {
    bar_->clearMessage();
    progress_->hide();
    stop_->hide();
  }
  if (escape_) escape_->setEnabled(false);
  SetStartersEnabled(true);
  if (ended) ended(*job);
  // Destroying the job before emitting Idle means a Run waiting in runs-to-end mode returns only
  // after the job is gone.
  job.reset();
  emit Idle();
}
