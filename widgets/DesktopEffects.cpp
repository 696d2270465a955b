#include "widgets/DesktopEffects.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QSystemTrayIcon>

#include "widgets/JobStatus.h"

namespace {

class RealDesktopEffects : public DesktopEffects {
 public:
  void ShowMessage(QWidget* parent, const QString& text) override {
    // The program ends once the job that was running has ended: its closing message waits for
    // nobody.
    if (JobWatch::Instance().ProgramEnding()) return;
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

  void Open(const QUrl& url) override { QDesktopServices::openUrl(url); }

  bool HasSystemTray() override { return QSystemTrayIcon::isSystemTrayAvailable(); }
};

}  // namespace

template <>
std::unique_ptr<DesktopEffects> MakeProgramWide<DesktopEffects>() {
  return std::make_unique<RealDesktopEffects>();
}
