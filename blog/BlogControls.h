#pragma once
// The controls of the blog tab that its handlers work on, with the window's own. The main window
// fills this group once from its generated form.

#include "jobs/WindowControls.h"

class QTextBrowser;
class ReportList;

struct BlogControls {
  WindowControls main;
  ReportList* blogList = nullptr;      // one row per article, with its check mark
  ReportList* pictureList = nullptr;   // the working list of a download's pictures
  QTextBrowser* browserBox = nullptr;  // hidden; shows a saved page for the text export
};
