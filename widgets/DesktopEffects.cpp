#include "widgets/DesktopEffects.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QSystemTrayIcon>

#include "platform/FolderOpener.h"

namespace {

class RealDesktopEffects : public DesktopEffects {
 public:
  void ShowMessage(QWidget* parent, const QString& text) override {
    if (ProgramEnding()) return;
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("提示"), text, QMessageBox::Ok, parent);
    box.exec();
  }

  QString PickFolder(QWidget* parent, const QString& title, const QString& startFolder) override {
    // Qt's own picker, not the desktop's: it speaks the program's Chinese (Qt's translations are
    // loaded at start) whatever the desktop's language, and has the field for a typed folder name.
    QString folder = QFileDialog::getExistingDirectory(
        parent, title, startFolder, QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    // A path ends without a separator, except for the root.
    while (folder.size() > 1 && (folder.endsWith('/') || folder.endsWith('\\'))) folder.chop(1);
    return folder;
  }

  void Open(const QUrl& url) override {
    if (!url.isLocalFile()) {
      QDesktopServices::openUrl(url);
      return;
    }
    // Qt hands a folder to xdg-open and forgets it: "no method available" would reach only the
    // log. The opener's end is awaited here instead, and a failure said to the user.
    const QString folder = url.toLocalFile();
    OpenFolderInDesktop(folder, [folder](const std::optional<FolderOpenFailure>& failure) {
      if (failure)
        Desktop().ShowMessage(QApplication::activeWindow(),
                              FolderNotOpenedMessage(folder, *failure));
    });
  }

  bool HasSystemTray() override { return QSystemTrayIcon::isSystemTrayAvailable(); }
};

}  // namespace

QString FolderNotOpenedMessage(const QString& folder, const FolderOpenFailure& failure) {
  QString why;
  switch (failure.kind) {
    case FolderOpenFailure::Kind::NoOpener:
      why = QStringLiteral("本机没有 xdg-open（Debian 的 xdg-utils），无法交给文件管理器（%1）")
                .arg(failure.detail);
      break;
    case FolderOpenFailure::Kind::NoMethod:
      why = QStringLiteral(
          "本机没有能打开文件夹的程序（xdg-open：no method available），"
          "请安装一个文件管理器");
      break;
    case FolderOpenFailure::Kind::Failed:
      why = failure.exitCode < 0
                ? QStringLiteral("xdg-open 异常结束")
                : QStringLiteral("打开它的程序出错（xdg-open 退出码 %1）").arg(failure.exitCode);
      break;
  }
  return QStringLiteral("无法打开文件夹 %1：%2。").arg(folder, why);
}

template <>
std::unique_ptr<DesktopEffects> MakeProgramWide<DesktopEffects>() {
  return std::make_unique<RealDesktopEffects>();
}
