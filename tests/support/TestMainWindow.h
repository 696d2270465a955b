#pragma once
// A window holding every control the handlers work on, created from the main window's control
// table under their design names, for tests and tools that run the handlers without the whole
// main window and its design.

#include <QLineEdit>
#include <QStatusBar>
#include <QString>
#include <QTextBrowser>
#include <QWidget>

#include "platform/MainWindowControls.h"
#include "platform/QtText.h"
#include "platform/ReportList.h"

class TestMainWindow : public QWidget {
 public:
  TestMainWindow();

  void SetQq(const QString& qq);
  void SetSaveRoot(const QString& root);

  const MainWindowControls& controls;
  QLineEdit* qqBox;
  QLineEdit* saveRootBox;
  QStatusBar* statusBar;
  ReportList* blogList;
  ReportList* pictureList;
  ReportList* albumList;
  ReportList* photoList;
  ReportList* videoList;
  ReportList* titleList;
  QTextBrowser* browser;  // hidden, as in the main window
};
