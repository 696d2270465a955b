/*
 * Reads the QQ number and save-location boxes through the window's control groups and derives the
 * account folder from them, with the GBK forms going through FromQString. A read from another
 * thread runs on the window's thread and is waited for.
 */
#include "platform/MainWindowInputs.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMetaObject>
#include <QThread>
#include <QUrl>
#include <QWidget>

#include "platform/DesktopEffects.h"
#include "platform/FileSystem.h"
#include "platform/MainWindowControls.h"
#include "platform/QtText.h"

namespace {

enum class Box { QqNumber, SaveRoot };

QString RawBoxText(QWidget* window, Box which) {
  if (!window) return QString();
  auto read = [window, which]() -> QString {
    // ControlsOf runs inside the lambda, so its unlocked cache is touched only on the window's
    // thread.
    const MainWindowControls* c = ControlsOf(window);
    if (!c) return QString();
    return (which == Box::QqNumber ? c->main.qqBox : c->main.saveRootBox)->text();
  };
  // On the window's own thread the read runs directly, because a blocking queued call to one's own
  // thread would deadlock.
  if (QThread::currentThread() == window->thread()) return read();
  QString result;
  QMetaObject::invokeMethod(window, read, Qt::BlockingQueuedConnection, &result);
  return result;
}

}  // namespace

Text AccountFolder(const Text& saveRoot, const Text& qq) { return saveRoot + qq; }

QString QqBoxText(QWidget* window) { return RawBoxText(window, Box::QqNumber); }

QString SaveRootBoxText(QWidget* window) { return RawBoxText(window, Box::SaveRoot); }

Text QqNumberOf(QWidget* window) { return FromQString(QqBoxText(window)); }

Text SaveRootOf(QWidget* window) { return FromQString(SaveRootBoxText(window)); }

Text AccountFolderOf(QWidget* window) {
  return AccountFolder(SaveRootOf(window), QqNumberOf(window));
}

void OpenAccountFolder(QWidget* window) {
  const Text folder = AccountFolderOf(window);
  // A missing folder is not handed to the desktop at all: it would show an error box of its own,
  // and this button reports nothing.
  if (!files::IsFolder(folder)) return;
  const auto native = files::NativePath(folder);
  if (!native) return;
  // QFileInfo makes a relative save location absolute against the current working directory before
  // it becomes a file URL.
  const QString path = QFileInfo(QString::fromStdString(native->string())).absoluteFilePath();
  Desktop().Open(QUrl::fromLocalFile(path));
}
