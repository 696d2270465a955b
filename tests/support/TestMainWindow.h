#pragma once
// The program's main window, built from its generated form, with short names for the controls the
// tests reach most, for tests and tools that run the handlers on it.

#include <QLineEdit>
#include <QStatusBar>
#include <QString>
#include <QTextBrowser>

#include "app/MainWindow.h"
#include "widgets/QtText.h"
#include "widgets/ReportList.h"

class TestMainWindow : public MainWindow {
 public:
  TestMainWindow();

  void SetQq(const QString& qq);
  void SetSaveRoot(const QString& root);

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
