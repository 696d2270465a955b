/*
 * Routes the program's desktop side effects through one object: Desktop() gives the object passed
 * to SetDesktop, or, while none is set, a lazily built static one that shows Qt message boxes and
 * folder dialogs, opens URLs and waits with events running. SetDesktop(nullptr) returns to that
 * built-in one.
 */
#include "platform/DesktopEffects.h"

#include <QDesktopServices>
#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>

namespace {

class RealDesktopEffects : public DesktopEffects {
 public:
  void ShowMessage(QWidget* parent, const QString& text) override {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("提示"), text, QMessageBox::Ok, parent);
    box.exec();
  }

  void ShowError(QWidget* parent, const QString& title, const QString& text) override {
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
    box.exec();
  }

  QString PickFolder(QWidget* parent, const QString& title) override {
    QString folder = QFileDialog::getExistingDirectory(parent, title);
    // A path ends without a separator, except for the root.
    while (folder.size() > 1 && (folder.endsWith('/') || folder.endsWith('\\'))) folder.chop(1);
    // A cancelled dialog's empty text stays empty; "/home/dl//" comes back as "/home/dl", and "/"
    // stays "/".
    return folder;
  }

  void Open(const QUrl& url) override { QDesktopServices::openUrl(url); }

  void WaitProcessingEvents(int ms) override {
    // A nested loop keeps the window painting and handling input for ms milliseconds before the
    // call returns.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
  }
};

RealDesktopEffects& Real() {
  static RealDesktopEffects real;
  return real;
}

// Never deleted here: the caller of SetDesktop keeps it alive until it is replaced.
DesktopEffects* installed = nullptr;

}  // namespace

DesktopEffects& Desktop() { return installed ? *installed : Real(); }

void SetDesktop(DesktopEffects* effects) { installed = effects; }
