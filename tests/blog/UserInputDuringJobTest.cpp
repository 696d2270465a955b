// While a download runs the window answers its user, except the controls that would start a
// second job over the first: those are disabled until the job has ended.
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

TEST_F(UserInputDuringJob, AClickOnAStarterIsRefusedAndOtherClicksAreHandled) {
  auto* start = window.findChild<QPushButton*>(QStringLiteral("下载"));
  ASSERT_NE(start, nullptr);
  auto* other = new QPushButton(QStringLiteral("别的按钮"), &window);
  other->setGeometry(10, 10, 80, 24);
  window.show();
  for (int i = 0; i < 100 && !(window.windowHandle() && window.windowHandle()->isExposed()); ++i)
    QCoreApplication::processEvents();
  QCoreApplication::processEvents();

  bool jobRunning = false;
  int starts = 0, others = 0, othersDuringJob = 0;
  QObject::connect(start, &QPushButton::clicked, [&] { ++starts; });
  QObject::connect(other, &QPushButton::clicked, [&] {
    ++others;
    if (jobRunning) ++othersDuringJob;
  });

  // Every answer takes a while, so the clicks arrive while the job runs.
  space.SetLatencyMs(50);
  UseAccount("20001");
  SaveUnder(QStringLiteral("dl"));
  QueueClick(start);
  QueueClick(other);
  jobRunning = true;
  Download();
  jobRunning = false;
  EXPECT_EQ(desktop.messages, (QStringList{kConfirmDownload, kDownloadDone}));
  // The button that would start a second job is disabled while the first runs; the rest of the
  // window answers.
  EXPECT_EQ(starts, 0);
  EXPECT_EQ(othersDuringJob, 1);

  // Nor afterwards: the refused click does not start anything once the job is over.
  for (int i = 0; i < 100; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(starts, 0);
  EXPECT_EQ(others, 1);
}

}  // namespace
