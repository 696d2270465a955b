#include "app/MainWindow.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QStatusBar>
#include <QSystemTrayIcon>

#include "album/AlbumHandlers.h"
#include "app/AboutWindow.h"
#include "app/Fonts.h"
#include "app/HelpWindow.h"
#include "app/ProgramIcon.h"
#include "app/WindowPlacement.h"
#include "blog/BlogHandlers.h"
#include "platform/DesignNames.h"
#include "platform/DesktopEffects.h"
#include "platform/MainWindowControls.h"
#include "platform/MainWindowInputs.h"
#include "platform/ProgramAddress.h"
#include "platform/ReportList.h"
#include "ui_MainWindow.h"
#include "video/VideoHandlers.h"

namespace {

// The client area of a 639 x 656 window with a single fixed border (3 px) and a 23 px caption.
constexpr int kClientWidth = 633;
constexpr int kClientHeight = 630;
constexpr int kStatusBarHeight = 20;

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), ui_(new Ui::MainWindow) {
  ui_->setupUi(this);
  c_ = ControlsOf(this);
  setWindowIcon(ProgramIcon());
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(kClientWidth, kClientHeight);

  SetUpFonts();
  SetUpLists();
  SetUpStatusBar();
  SetUpLinks();
  c_->main.tabs->setCurrentIndex(0);
  // Page controls start 21 px below the tab control's top edge, so the tabs must stay about 20 px
  // tall or the pages would cut the top of their group boxes.
  c_->main.tabs->setStyleSheet(QStringLiteral(
      "QTabWidget::pane { border: 1px solid #9a9a9a; top: -1px; background: palette(window); }"
      "QTabBar::tab { height: 17px; padding: 0px 6px; border: 1px solid #9a9a9a;"
      "  border-bottom: none; border-top-left-radius: 2px; border-top-right-radius: 2px;"
      "  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f6f6f6, stop:1 #dedede);"
      "  margin-right: -1px; margin-top: 2px; }"
      "QTabBar::tab:selected { background: palette(window); margin-top: 0px; height: 19px; }"));
  RememberPagePlaces();
  // The working lists lie behind the lists the user sees.
  c_->video.titleList->stackUnder(c_->video.videoList);
  // The window-level controls lie on top of the tab control.
  const WindowControls& m = c_->main;
  for (QWidget* w :
       std::initializer_list<QWidget*>{m.qqLabel, m.qqBox, m.saveRootLabel, m.saveRootBox, m.browse,
                                       m.helpLink, m.supportLink, m.contactLink, m.openFolder})
    w->raise();

  BuildTrayMenu();
  ConnectHandlers();
  SetTrayIcon();
}

MainWindow::~MainWindow() = default;

void MainWindow::SetUpFonts() {
  const QFont yaHei = YaHeiFont(12);
  for (QWidget* w : findChildren<QPushButton*>()) w->setFont(yaHei);
  const WindowControls& m = c_->main;
  for (QWidget* w :
       std::initializer_list<QWidget*>{m.qqBox, m.saveRootBox, m.qqLabel, m.saveRootLabel})
    w->setFont(yaHei);
  m.statusBar->setFont(SongFont(12));
}

void MainWindow::SetUpLists() {
  const QFont song = SongFont(14);
  for (const ControlEntry& entry : MainWindowControlTable()) {
    if (entry.kind != ControlEntry::Kind::ReportList) continue;
    auto* list = findChild<ReportList*>(QString::fromUtf8(entry.name));
    list->SetColumns(entry.columns, entry.widths);
    list->SetShowsCheckBoxes(entry.checkBoxes);
    list->setFont(song);
  }
}

void MainWindow::SetUpStatusBar() {
  QStatusBar* bar = c_->main.statusBar;
  bar->setFixedHeight(kStatusBarHeight);
  bar->setSizeGripEnabled(false);
  struct Panel {
    const char* name;
    int width;
    const char* text;
  };
  static const Panel panels[] = {
      {design::kStatusPanel1, 70, "欢迎使用"},
      {design::kStatusPanel2, 410, "QQ空间下载器：把向所有人开放的日志、相册和视频保存到本地"},
      {design::kStatusPanel3, 150, "版本 3.5 20131029"},
  };
  // Ordinary (not permanent) widgets: a job's message covers them and they come back after it.
  for (const Panel& p : panels) {
    auto* label = new QLabel(QString::fromUtf8(p.text), bar);
    label->setObjectName(QString::fromUtf8(p.name));
    label->setFixedWidth(p.width);
    label->setFont(SongFont(12));
    bar->addWidget(label);
  }
}

void MainWindow::SetUpLinks() {
  c_->main.supportLink->SetAddress(QString::fromStdString(ProgramPage("support")));
  c_->main.contactLink->SetAddress(QString::fromStdString(ProgramPage("contact")));
}

void MainWindow::ConnectHandlers() {
  connect(c_->main.browse, &QPushButton::clicked, this, &MainWindow::BrowseSaveFolder);
  connect(c_->main.openFolder, &QPushButton::clicked, this, &MainWindow::OpenAccountFolder);
  connect(c_->main.helpLink, &ClickableLabel::pressed, this, &MainWindow::ShowHelpWindow);

  // Blog page.
  connect(c_->blog.list, &QPushButton::clicked, this, [this] { ListBlogs(this); });
  connect(c_->blog.blogList, &ReportList::Clicked, this, [this] { ToggleBlogCheck(this); });
  connect(c_->blog.blogList, &ReportList::HeaderClicked, this,
          [this](int column) { SortBlogList(this, column); });
  connect(c_->blog.checkAll, &ClickableLabel::pressed, this, [this] { CheckAllBlogs(this); });
  connect(c_->blog.invertChecks, &ClickableLabel::pressed, this,
          [this] { InvertBlogChecks(this); });
  connect(c_->blog.download, &QPushButton::clicked, this, [this] { DownloadBlogs(this); });
  connect(c_->blog.exportText, &QPushButton::clicked, this, [this] { ExportPlainText(this); });
  connect(c_->blog.buildChm, &QPushButton::clicked, this, [this] { BuildChmEbook(this); });

  // Album page.
  connect(c_->album.list, &QPushButton::clicked, this, [this] { ListAlbums(this); });
  connect(c_->album.albumList, &ReportList::DoubleClicked, this, [this] { ListAlbumPhotos(this); });
  connect(c_->album.download, &QPushButton::clicked, this, [this] { DownloadPhotos(this); });

  // Video page.
  connect(c_->video.list, &QPushButton::clicked, this, [this] { ListVideos(this); });
  connect(c_->video.videoList, &ReportList::DoubleClicked, this, [this] { OpenVideoWindow(this); });
}

void MainWindow::BuildTrayMenu() {
  trayMenu_ = new QMenu(QString::fromUtf8(design::kTrayMenu), this);
  trayMenu_->setObjectName(QString::fromUtf8(design::kTrayMenu));
  trayMenu_->addAction(QStringLiteral("显示程序"), this, &MainWindow::ShowMainWindow);
  trayMenu_->addAction(QStringLiteral("隐藏程序"), this, &MainWindow::HideMainWindow);
  trayMenu_->addSeparator();
  trayMenu_->addAction(QStringLiteral("查看更新"), this, &MainWindow::OpenUpdatePage);
  trayMenu_->addSeparator();
  trayMenu_->addAction(QStringLiteral("关于程序"), this, &MainWindow::ShowAboutWindow);
  trayMenu_->addAction(QStringLiteral("退出程序"), this, &MainWindow::ExitProgram);
}

// The page controls are laid out in the design as measured from the tab control's top-left
// corner; a page itself starts below the tab bar, so each control is shifted by the page's
// offset once the tab control has laid out its pages.
void MainWindow::RememberPagePlaces() {
  QTabWidget* tabs = c_->main.tabs;
  for (int i = 0; i < tabs->count(); ++i)
    for (QWidget* w : tabs->widget(i)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      pagePlaces_.push_back({w, w->pos()});
}

void MainWindow::PlacePageControls() {
  QTabWidget* tabs = c_->main.tabs;
  auto* stack = tabs->findChild<QStackedWidget*>();
  if (!stack) return;
  const QPoint offset = stack->mapTo(tabs, QPoint(0, 0));
  for (const PagePlace& p : pagePlaces_) p.control->move(p.place - offset);
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  PlacePageControls();
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) HideWhenMinimised();
}

void MainWindow::ShowAtStart() {
  CentreOnScreen(this);
  show();
}

void MainWindow::BrowseSaveFolder() {
  const QString folder = Desktop().PickFolder(this, QStringLiteral("选择保存目录"));
  c_->main.saveRootBox->setText(QDir::toNativeSeparators(folder));
}

void MainWindow::OpenAccountFolder() { ::OpenAccountFolder(this); }

void MainWindow::HideWhenMinimised() {
  if (isMinimized()) hide();
}

void MainWindow::SetTrayIcon() {
  trayIcon_ = new QSystemTrayIcon(ProgramIcon(), this);
  trayIcon_->setToolTip(QStringLiteral("砚溪QQ空间下载器"));
  connect(trayIcon_, &QSystemTrayIcon::activated, this,
          [this](QSystemTrayIcon::ActivationReason reason) {
            switch (reason) {
              case QSystemTrayIcon::Trigger: HandleTrayEvent(1); break;
              // Qt reports a double click as one Trigger (the first release) and then this,
              // in place of the second release; the second release still counts.
              case QSystemTrayIcon::DoubleClick:
                HandleTrayEvent(1);
                HandleTrayEvent(2);
                break;
              case QSystemTrayIcon::Context: HandleTrayEvent(3); break;
              default: break;
            }
          });
  // Without a notification area (a bare X server, the offscreen platform) the icon simply does
  // not appear.
  trayIcon_->show();
}

void MainWindow::HandleTrayEvent(int kind) {
  switch (kind) {
    case 3: {
      if (isVisible()) {
        raise();
        activateWindow();
      }
      // The menu's top-right corner 5 px left of and above the pointer.
      const QPoint corner = QCursor::pos() - QPoint(5, 5);
      trayMenu_->popup(QPoint(corner.x() - trayMenu_->sizeHint().width() + 1, corner.y()));
      break;
    }
    case 1:
      if (isVisible())
        hide();
      else
        ShowCentred();
      break;
    default: break;
  }
}

void MainWindow::ShowCentred() {
  setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
  show();
  CentreOnScreen(this);
  raise();
  activateWindow();
}

void MainWindow::ShowMainWindow() { ShowCentred(); }

void MainWindow::HideMainWindow() { hide(); }

void MainWindow::OpenUpdatePage() {
  Desktop().Open(QUrl(QString::fromStdString(ProgramPage("releases"))));
}

void MainWindow::ShowAboutWindow() {
  AboutWindow about(this);
  about.exec();
}

void MainWindow::ShowHelpWindow() {
  HelpWindow help(this);
  help.exec();
}

void MainWindow::ExitProgram() {
  trayIcon_->hide();
  QApplication::closeAllWindows();
  QCoreApplication::quit();
}
