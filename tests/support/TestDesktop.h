#pragma once
// Desktop effects for tests: message boxes are answered at once and recorded, the folder picker
// returns a preset answer, opens are recorded. In force for the life of the object.

#include <QStringList>
#include <QUrl>
#include <vector>

#include "support/QtPrinters.h"
#include "widgets/DesktopEffects.h"

class TestDesktop : public DesktopEffects {
 public:
  void ShowMessage(QWidget*, const QString& text) override { messages.push_back(text); }
  QString PickFolder(QWidget*, const QString& title) override {
    pickerTitles.push_back(title);
    return folderAnswer;
  }
  void Open(const QUrl& url) override { opened.push_back(url); }

  QStringList messages;
  QStringList pickerTitles;
  QString folderAnswer;
  std::vector<QUrl> opened;

 private:
  ProgramWideScope<DesktopEffects> inForce_{*this};
};
