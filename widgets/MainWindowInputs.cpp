/*
 * Reads the QQ number and save-location boxes as GBK Text and joins them into the account folder.
 * It also turns these into absolute native paths for the folder picker and the desktop's open
 * call. A box that is missing reads as an empty QString.
 */
#include "widgets/MainWindowInputs.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QUrl>

#include "platform/FileSystem.h"
#include "widgets/DesktopEffects.h"
#include "widgets/QtText.h"

Text AccountFolder(const Text& saveRoot, const Text& qq) { return saveRoot + qq; }

QString QqBoxText(const WindowControls& c) { return c.qqBox ? c.qqBox->text() : QString(); }

QString SaveRootBoxText(const WindowControls& c) {
  return c.saveRootBox ? c.saveRootBox->text() : QString();
}

Text QqNumberOf(const WindowControls& c) { return FromQString(QqBoxText(c)); }

Text SaveRootOf(const WindowControls& c) { return FromQString(SaveRootBoxText(c)); }

Text AccountFolderOf(const WindowControls& c) {
  return AccountFolder(SaveRootOf(c), QqNumberOf(c));
}

QString FolderPickerStart(const WindowControls& c) {
  const Text root = SaveRootOf(c);
  // Falls back to the home folder when the box is empty, names no existing folder, or has no
  // native path.
  if (!root.empty() && files::IsFolder(root))
    if (const auto native = files::NativePath(root))
      return QDir::cleanPath(
          QFileInfo(QString::fromStdString(native->string())).absoluteFilePath());
  return QDir::homePath();
}

QString ExistingAccountFolderPath(const WindowControls& c) {
  const Text folder = AccountFolderOf(c);
  // A missing folder and a folder without a native path both give the empty text, which
  // OpenAccountFolder takes as nothing to open.
  if (!files::IsFolder(folder)) return QString();
  const auto native = files::NativePath(folder);
  if (!native) return QString();
  return QFileInfo(QString::fromStdString(native->string())).absoluteFilePath();
}

void OpenAccountFolder(const WindowControls& c) {
  // A missing folder is not handed to the desktop at all: it would show an error box of its own,
  // and this button reports nothing.
  const QString path = ExistingAccountFolderPath(c);
  if (path.isEmpty()) return;
  Desktop().Open(QUrl::fromLocalFile(path));
}
