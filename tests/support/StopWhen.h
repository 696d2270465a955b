#pragma once
// Stops the running job as a user does, with a click on its stop button, as soon as `when()` holds:
// looked at every few milliseconds from inside the job's own waits. Records when the click came.

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class StopWhen {
 public:
  StopWhen(QStatusBar* bar, std::function<bool()> when)
      : bar_(bar), when_(std::move(when)), timer_(std::make_unique<QTimer>()) {
    timer_->setInterval(2);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { Look(); });
    timer_->start();
  }
  ~StopWhen() { timer_->stop(); }
  StopWhen(const StopWhen&) = delete;
  StopWhen& operator=(const StopWhen&) = delete;

  // When the stop button was clicked; nothing when it never was.
  std::optional<std::chrono::steady_clock::time_point> ClickedAt() const { return clicked_; }

  // The stop button of a status bar (made by the first job that ran there).
  static QPushButton* Button(QStatusBar* bar) {
    return bar->findChild<QPushButton*>(QStringLiteral("jobStop"));
  }

 private:
  void Look() {
    if (clicked_) return;
    QPushButton* stop = Button(bar_);
    if (!stop || !stop->isVisible() || !stop->isEnabled() || !when_()) return;
    // Through the application, as a real click goes: the running job's input filter sees it.
    const QPointF centre(stop->width() / 2.0, stop->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, centre, stop->mapToGlobal(centre), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, stop->mapToGlobal(centre),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    clicked_ = std::chrono::steady_clock::now();
    QApplication::sendEvent(stop, &press);
    QApplication::sendEvent(stop, &release);
  }

  QStatusBar* bar_;
  std::function<bool()> when_;
  std::unique_ptr<QTimer> timer_;
  std::optional<std::chrono::steady_clock::time_point> clicked_;
};
