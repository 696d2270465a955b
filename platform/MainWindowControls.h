#pragma once
// The main window's controls as typed groups, one per place (the window itself and its three
// pages), looked up once by their design names. Handlers, the status bar and the box readers use
// these groups; the table below also builds the windows of the tests.

#include <QStringList>
#include <vector>

class ClickableLabel;
class LinkBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTextBrowser;
class QWidget;
class ReportList;

// Controls of the window itself, which stay visible whichever page is shown.
struct WindowControls {
  QWidget* window = nullptr;
  QTabWidget* tabs = nullptr;
  QLabel* qqLabel = nullptr;
  QLineEdit* qqBox = nullptr;
  QLabel* saveRootLabel = nullptr;
  QLineEdit* saveRootBox = nullptr;
  QPushButton* browse = nullptr;
  LinkBox* helpLink = nullptr;
  LinkBox* supportLink = nullptr;
  LinkBox* contactLink = nullptr;
  QPushButton* openFolder = nullptr;
  QStatusBar* statusBar = nullptr;
};

struct BlogControls {
  QPushButton* list = nullptr;
  ReportList* blogList = nullptr;
  ReportList* pictureList = nullptr;   // the working list of a download's pictures
  QTextBrowser* browserBox = nullptr;  // hidden; shows a saved page for the text export
  ClickableLabel* checkAll = nullptr;
  ClickableLabel* invertChecks = nullptr;
  QPushButton* download = nullptr;
  QPushButton* exportText = nullptr;
  QPushButton* buildChm = nullptr;
};

struct AlbumControls {
  QPushButton* list = nullptr;
  ReportList* albumList = nullptr;
  ReportList* photoList = nullptr;
  QPushButton* download = nullptr;
};

struct VideoControls {
  QPushButton* list = nullptr;
  ReportList* videoList = nullptr;
  ReportList* titleList = nullptr;  // the working list of the articles searched for videos
};

struct MainWindowControls {
  WindowControls main;
  BlogControls blog;
  AlbumControls album;
  VideoControls video;
};

// Looks every control of the table up below `window`. A name that is missing, or names a control
// of another kind, leaves its member null and is listed in `missing`.
MainWindowControls FindMainWindowControls(QWidget* window, QStringList* missing = nullptr);

// The groups of `window`, looked up on first use and kept with the window; nullptr (with a warning
// that names what is missing) for a window that lacks any of them. The main window's design is
// checked against the table by the tests, so the program's own window always has them all.
// User-interface thread only.
const MainWindowControls* ControlsOf(QWidget* window);

// One control of the main window as its design gives it.
struct ControlEntry {
  enum class Kind {
    Tabs,
    Label,
    LineEdit,
    Button,
    LinkBox,
    ClickableLabel,
    StatusBar,
    ReportList,
    TextBrowser
  };
  const char* name;
  Kind kind;
  QStringList columns = {};  // report lists: column titles
  QList<int> widths = {};    // and initial widths
  bool checkBoxes = false;   // report lists: a check box in front of every row
};
// Every control that the program's code reaches, with its kind and, for the report lists, their
// columns.
const std::vector<ControlEntry>& MainWindowControlTable();

// Creates every control of the table as a plain child of `parent` (no layout, no design), for
// windows that stand in for the main window in tests and tools.
void CreateControlsFromTable(QWidget* parent);
