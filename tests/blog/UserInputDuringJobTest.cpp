// A job's waits keep the window painted, but user input reaches nothing while a download runs
// (a click there could start a second job over the first), except the job's stop button.
#include <qpa/qwindowsysteminterface.h>
#include <QCoreApplication>
#include <QPushButton>
#include <QWindow>

#include "DownloadE2EFixture.h"

namespace {

class UserInputDuringJob : public DownloadE2E {
 protected:
  // A left click on `w`, queued as the window system delivers it (not sent at once).
  void QueueClick(QWidget* w) {
    QWindow* handle = window.windowHandle();
    ASSERT_NE(handle, nullptr);
    const QPointF local = w->mapTo(&window, w->rect().center());
    const QPointF global = handle->mapToGlobal(local.toPoint());
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
        handle, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
        handle, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
  }
};

TEST_F(UserInputDuringJob, ClickDuringADownloadIsNeverHandled) {
  auto* button = new QPushButton(QStringLiteral("下载日志"), &window);
  button->setGeometry(10, 10, 80, 24);
  window.resize(400, 300);
  window.show();
  for (int i = 0; i < 100 && !(window.windowHandle() && window.windowHandle()->isExposed()); ++i)
    QCoreApplication::processEvents();
  QCoreApplication::processEvents();

  bool jobRunning = false;
  int clicks = 0, clicksDuringJob = 0;
  QObject::connect(button, &QPushButton::clicked, [&] {
    ++clicks;
    if (jobRunning) ++clicksDuringJob;
  });

  // Every answer takes a while, so the job waits (and paints) for each of them.
  space.SetLatencyMs(50);
  UseAccount("20001");
  SaveUnder(QStringLiteral("dl"));
  QueueClick(button);
  jobRunning = true;
  Download();
  jobRunning = false;
  EXPECT_EQ(desktop.messages, (QStringList{kConfirmDownload, kDownloadDone}));
  EXPECT_EQ(clicksDuringJob, 0);

  // Nor afterwards: a click the job swallowed does not start anything once it is over.
  for (int i = 0; i < 100; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(clicks, 0);
}

}  // namespace
