#pragma once
// The main window's own controls that every job of its tabs reads: the two input boxes, the
// status bar, the window itself, which parents every message, and the runner of its jobs. The main window fills this
// group once from its generated form; each tab's group (blog/BlogControls.h, ...) holds it.

class JobRunner;
class QLineEdit;
class QStatusBar;
class QWidget;

struct WindowControls {
  QWidget* window = nullptr;
  QLineEdit* qqBox = nullptr;        // the QQ number
  QLineEdit* saveRootBox = nullptr;  // the save location
  QStatusBar* statusBar = nullptr;
  JobRunner* runner = nullptr;  // runs the window's jobs, one at a time
};
