#pragma once
// Desktop effects for tests: message boxes are answered at once and recorded, the folder picker
// returns a preset answer and records where it was opened, opens are recorded, and the desktop
// has a notification area unless the test says otherwise. In force for the life of the object.

#include <QStringList>
#include <QUrl>
#include <vector>

#include "support/QtPrinters.h"
#include "widgets/DesktopEffects.h"

class TestDesktop : public DesktopEffects {
 public:
  void ShowMessage(QWidget*, const QString& text) override { messages.push_back(text); }
  QString PickFolder(QWidget*, const QString& title, const QString& startFolder) override {
    pickerTitles.push_back(title);
    pickerStartFolders.push_back(startFolder);
    return folderAnswer;
  }
  void Open(const QUrl& url) override { opened.push_back(url); }
  bool HasSystemTray() override { return systemTray; }

  QStringList messages;
  QStringList pickerTitles;
  QStringList pickerStartFolders;
  QString folderAnswer;
  std::vector<QUrl> opened;
  bool systemTray = true;

 private:
  ProgramWideScope<DesktopEffects> inForce_{*this};
};
