#include "app/StartProgram.h"

#include <QApplication>
#include <QDir>

#include "app/MainWindow.h"
#include "app/ProgramIcon.h"
#include "app/ProgramState.h"
#include "app/QtChineseTexts.h"
#include "blog/ChmCompiler.h"
#include "net/ServiceHosts.h"
#include "widgets/DesktopEffects.h"
#include "widgets/VideoPlayerBox.h"

int StartProgram(int argc, char** argv) { return StartProgram(argc, argv, nullptr); }

int StartProgram(int argc, char** argv,
                 const std::function<void(MainWindow& mainWindow)>& prepare) {
  ChooseMediaBackend();
  QApplication app(argc, argv);
  QApplication::setWindowIcon(ProgramIcon());
  // The menu entry the desktop knows the program by (packaging/), so that a window of it is
  // matched to its entry and icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.example.qzone_downloader"));
  // Message boxes and the folder picker speak the window's language.
  const QtChineseTexts chinese;
  // A save location typed as a relative path lies under the program's folder.
  QDir::setCurrent(QCoreApplication::applicationDirPath());
  // The program's services are made here, on this thread, before any window or worker needs
  // them; the program state makes the document reader.
  Desktop();
  Hosts();
  Limits();
  Compiler();
  CreateProgramState();
  {
    MainWindow window;
    if (prepare) prepare(window);
    window.ShowAtStart();
    QApplication::exec();
  }  // the windows go first, taking the tray icon with them
  FreeProgramState();
  return 0;
}
