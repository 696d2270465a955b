// The README's pictures of the main window (docs/screenshots), taken from the program against the
// sample space: the offline trial after a listing, each tab after its job, a message box and the
// folder picker over the window, a blog download under way and stopped with Esc, and the window
// maximised with 3000 photos listed.
//
//   qz_readme_shots <folder>
//
// Run it under an X server with a window manager (tools/take-screenshots.sh does): the pictures
// of message boxes, the picker, the running job and the maximised window hold the frames the
// window manager draws. Message boxes are shown as the program shows them, pictured, then closed.
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "album/AlbumHandlers.h"
#include "app/MainWindow.h"
#include "app/ProgramIcon.h"
#include "app/ProgramState.h"
#include "app/QtChineseTexts.h"
#include "net/ServiceHosts.h"
#include "tools/SampleSpace.h"
#include "tools/SampleTrial.h"
#include "widgets/DesktopEffects.h"
#include "widgets/JobRunner.h"
#include "widgets/ReportView.h"
#include "widgets/VideoPlayerBox.h"

namespace {

// Lets the window manager map, frame and the window paint.
void Settle(int ms = 400) {
  QDeadlineTimer deadline(ms);
  while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

QString folder;
MainWindow* mainWindow = nullptr;

void Saved(const QImage& image, const QString& name) {
  const QString file = folder + "/" + name;
  std::printf("%s: %s\n", qPrintable(file), image.save(file) ? "saved" : "FAILED");
}

// The window as the program draws it, without the window manager's frame.
void Window(const QString& name) {
  Settle();
  Saved(mainWindow->grab().toImage(), name);
}

// The screen where the main window lies, frame and all, with whatever lies over it.
void Framed(const QString& name) {
  Settle(800);
  const QRect frame = mainWindow->frameGeometry();
  Saved(mainWindow->screen()
            ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
            .toImage(),
        name);
}

// Message boxes and the picker as the program shows them; the ones named are pictured over the
// window, then every one is closed at once.
class PicturingDesktop : public DesktopEffects {
 public:
  void ShowMessage(QWidget* parent, const QString& text) override {
    std::printf("[提示] %s\n", qPrintable(text));
    if (nextMessagePicture.isEmpty()) return;
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("提示"), text, QMessageBox::Ok, parent);
    box.show();
    Framed(nextMessagePicture);
    nextMessagePicture.clear();
  }
  QString PickFolder(QWidget* parent, const QString& title, const QString& start) override {
    QFileDialog dialog(parent, title, start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    dialog.show();
    Framed(QStringLiteral("folder-picker.png"));
    return pickerAnswer;
  }
  void Open(const QUrl& url) override { std::printf("[open] %s\n", qPrintable(url.toString())); }
  bool HasSystemTray() override { return false; }

  QString nextMessagePicture;
  QString pickerAnswer;
};

// Until the window's job has ended and told its end.
void AfterJob() {
  if (!mainWindow->Runner().Busy()) return;
  QEventLoop loop;
  QObject::connect(&mainWindow->Runner(), &JobRunner::Idle, &loop, &QEventLoop::quit);
  loop.exec();
}

void Press(const char* button) {
  mainWindow->findChild<QPushButton*>(QString::fromUtf8(button))->click();
}

// Enter in the QQ number box: the shown tab's listing.
void EnterQq(const QString& qq) {
  auto* box = mainWindow->findChild<QLineEdit*>(QStringLiteral("编辑框1"));
  box->setText(qq);
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(box, &enter);
}

}  // namespace

int main(int argc, char** argv) {
  ChooseMediaBackend();
  QApplication app(argc, argv);
  QApplication::setWindowIcon(ProgramIcon());
  const QtChineseTexts chinese;
  folder = QDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : ".").absolutePath();
  QDir().mkpath(folder);

  // As on a real line, so that a job runs long enough to be pictured.
  sample::SampleOptions options;
  options.latencyMs = 40;
  options.connectionDelayMs = 40;
  sample::SampleSpace space(options);
  if (space.Start(0) <= 0) return 1;
  ServiceHosts sampleHosts = LocalServiceHosts(space.BaseUrl());
  ProgramWideScope<ServiceHosts> useSampleHosts(sampleHosts);
  PicturingDesktop desktop;
  ProgramWideScope<DesktopEffects> useDesktop(desktop);
  CreateProgramState();

  // /tmp/trial when it is free (a short path for the pictures), else a folder of our own.
  QTemporaryDir temporary;
  QString trial = QDir::tempPath() + QStringLiteral("/trial");
  const bool ours = !QDir(trial).exists();
  if (!ours) trial = temporary.path() + QStringLiteral("/trial");
  for (const char* sub : {"下载", "照片备份", "dl"})
    QDir().mkpath(trial + "/" + QString::fromUtf8(sub));
  {
    MainWindow window;
    mainWindow = &window;
    ShowSampleSpaceNote(window, space.BaseUrl());
    window.ShowAtStart();
    QTabWidget* tabs = window.Tabs();

    // The save location from the picker, which opens in the folder the box names.
    window.Controls().saveRootBox->setText(trial);
    desktop.pickerAnswer = trial + QStringLiteral("/dl");
    Press("浏览");

    desktop.nextMessagePicture = QStringLiteral("message-box.png");
    EnterQq(QStringLiteral("20001"));
    AfterJob();
    Window(QStringLiteral("sample-listing.png"));

    Press("下载");
    AfterJob();
    Window(QStringLiteral("tab-blog.png"));

    tabs->setCurrentIndex(1);
    EnterQq(QStringLiteral("20001"));
    AfterJob();
    window.Albums().albumList->SetCurrentRow(1);
    ListAlbumPhotos(window.Albums());
    AfterJob();
    Window(QStringLiteral("tab-albums.png"));

    tabs->setCurrentIndex(2);
    EnterQq(QStringLiteral("20001"));
    AfterJob();
    Window(QStringLiteral("tab-videos.png"));

    // A blog download of the large account, pictured under way and then stopped with Esc.
    tabs->setCurrentIndex(0);
    EnterQq(QStringLiteral("20300"));
    AfterJob();
    QTimer::singleShot(2500, [&desktop] {
      Framed(QStringLiteral("job-running.png"));
      desktop.nextMessagePicture = QStringLiteral("job-stopped.png");
      QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(mainWindow, &esc);
    });
    Press("下载");
    AfterJob();

    // Maximised, with the 3000 photos of 20400 listed.
    tabs->setCurrentIndex(1);
    EnterQq(QStringLiteral("20400"));
    AfterJob();
    window.showMaximized();
    Settle(1000);
    const QRect screen = window.screen()->geometry();
    Saved(window.screen()
              ->grabWindow(0, screen.x(), screen.y(), screen.width(), screen.height())
              .toImage(),
          QStringLiteral("main-window-maximised.png"));
    mainWindow = nullptr;
  }
  if (ours) QDir(trial).removeRecursively();
  FreeProgramState();
  return 0;
}
