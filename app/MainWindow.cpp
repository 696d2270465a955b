#include "app/MainWindow.h"

#include <algorithm>
#include <iterator>

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QResizeEvent>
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
#include "jobs/MainWindowInputs.h"
#include "net/ProgramAddress.h"
#include "ui_MainWindow.h"
#include "video/VideoHandlers.h"
#include "widgets/ClickableLabel.h"
#include "widgets/DesktopEffects.h"
#include "widgets/JobRunner.h"
#include "widgets/JobStatus.h"
#include "widgets/ReportView.h"

namespace {

// The client area of a 639 x 656 window with a single border (3 px) and a 23 px caption: the
// design size, and the smallest the window can be.
constexpr int kClientWidth = 633;
constexpr int kClientHeight = 630;
constexpr int kStatusBarHeight = 20;

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), ui_(new Ui::MainWindow) {
  ui_->setupUi(this);
  runner_ = std::make_unique<JobRunner>(this, ui_->状态条1);
  blogModel_ = MakeBlogModel();
  blogPictureModel_ = MakeBlogPictureModel();
  albumModel_ = MakeAlbumModel();
  photoModel_ = MakePhotoModel();
  videoModel_ = MakeVideoModel();
  titleModel_ = MakeTitleModel();
  controls_ = {this, ui_->编辑框1, ui_->保存位置, ui_->状态条1, runner_.get()};
  blog_ = {controls_, ui_->超级列表框_日志, ui_->超级列表框2, blogModel_.get(),
           blogPictureModel_.get()};
  albums_ = {controls_, ui_->超级列表框_相册, ui_->超级列表框_相片, albumModel_.get(),
             photoModel_.get()};
  videos_ = {controls_, ui_->超级列表框_视频, ui_->超级列表框_日志1, videoModel_.get(),
             titleModel_.get()};
  setWindowIcon(ProgramIcon());
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  setMinimumSize(kClientWidth, kClientHeight);
  resize(kClientWidth, kClientHeight);

  SetUpFonts();
  SetUpLists();
  SetUpStatusBar();
  SetUpLinks();
  ui_->选择夹1->setCurrentIndex(0);
  // Page controls start 21 px below the tab control's top edge, so the tabs must stay about 20 px
  // tall or the pages would cut the top of their group boxes.
  ui_->选择夹1->setStyleSheet(QStringLiteral(
      "QTabWidget::pane { border: 1px solid #9a9a9a; top: -1px; background: palette(window); }"
      "QTabBar::tab { height: 17px; padding: 0px 6px; border: 1px solid #9a9a9a;"
      "  border-bottom: none; border-top-left-radius: 2px; border-top-right-radius: 2px;"
      "  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f6f6f6, stop:1 #dedede);"
      "  margin-right: -1px; margin-top: 2px; }"
      "QTabBar::tab:selected { background: palette(window); margin-top: 0px; height: 19px; }"));
  RememberDesignPlaces();
  // The working lists lie behind the lists the user sees.
  ui_->超级列表框_日志1->stackUnder(ui_->超级列表框_视频);
  // The window-level controls lie on top of the tab control.
  for (QWidget* w : std::initializer_list<QWidget*>{ui_->标签1, ui_->编辑框1, ui_->标签2,
                                                    ui_->保存位置, ui_->浏览, ui_->使用说明,
                                                    ui_->联系作者1, ui_->联系作者, ui_->到目录})
    w->raise();

  BuildTrayMenu();
  ConnectHandlers();
  SetTrayIcon();
  const auto jobEnded = [this] {
    // Once the handler that ran the job has returned.
    if (endAfterJob_)
      QMetaObject::invokeMethod(this, &MainWindow::ExitProgram, Qt::QueuedConnection);
    else
      ShowAccountFolder();
  };
  connect(&JobWatch::Instance(), &JobWatch::JobEnded, this, jobEnded);
  connect(runner_.get(), &JobRunner::Idle, this, jobEnded);
  // The buttons that start a job do nothing while one runs: they are disabled, so the user sees
  // why.
  for (QWidget* starter : std::initializer_list<QWidget*>{
           ui_->查看日志, ui_->下载, ui_->保存为文本, ui_->生成CHM, ui_->查看相册, ui_->下载1,
           ui_->查看视频})
    runner_->AddStarter(starter);
}

MainWindow::~MainWindow() = default;

QTabWidget* MainWindow::Tabs() const { return ui_->选择夹1; }

QLabel* MainWindow::CreditPanel(int number) const {
  const QList<QLabel*> panels = ui_->状态条1->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
  return number >= 1 && number <= panels.size() ? panels[number - 1] : nullptr;
}

void MainWindow::SetUpFonts() {
  const QFont yaHei = YaHeiFont(12);
  for (QWidget* w : findChildren<QPushButton*>()) w->setFont(yaHei);
  for (QWidget* w :
       std::initializer_list<QWidget*>{ui_->编辑框1, ui_->保存位置, ui_->标签1, ui_->标签2})
    w->setFont(yaHei);
  ui_->状态条1->setFont(SongFont(12));
}

void MainWindow::SetUpLists() {
  // The lists that are views over the tabs' models.
  struct Views {
    ReportView* view;
    QAbstractItemModel* model;
    QList<int> widths;
  };
  const Views views[] = {
      {ui_->超级列表框_日志, blogModel_.get(), {50, 180, 110, 150, 100}},
      {ui_->超级列表框2, blogPictureModel_.get(), {50, 160, 100, 300}},
      {ui_->超级列表框_相册, albumModel_.get(), {40, 150, 150, 50, 190}},
      {ui_->超级列表框_相片, photoModel_.get(), {40, 150, 150, 100, 140}},
      {ui_->超级列表框_视频, videoModel_.get(), {40, 190, 350}},
      {ui_->超级列表框_日志1, titleModel_.get(), {40, 190, 110, 100}},
  };
  for (const Views& v : views) {
    v.view->setModel(v.model);
    v.view->SetColumnWidths(v.widths);
    v.view->setFont(SongFont(14));
    // The working lists lie unseen behind the others: their columns keep their widths.
    if (v.view != ui_->超级列表框_日志1 && v.view != ui_->超级列表框2)
      designColumns_.push_back({v.view, v.view->width(), v.widths});
  }
}

void MainWindow::SetUpStatusBar() {
  QStatusBar* bar = ui_->状态条1;
  bar->setFixedHeight(kStatusBarHeight);
  bar->setSizeGripEnabled(false);
  struct Panel {
    int width;
    const char* text;
  };
  static const Panel panels[] = {
      {70, "欢迎使用"},
      {410, "QQ空间下载器：把向所有人开放的日志、相册和视频保存到本地"},
      {150, "版本 3.5 20131029"},
  };
  // Ordinary (not permanent) widgets: a job's message covers them and they come back after it.
  // Each panel is named after the bar: its name, "_" and its number from 1.
  int number = 0;
  for (const Panel& p : panels) {
    auto* label = new QLabel(QString::fromUtf8(p.text), bar);
    label->setObjectName(QStringLiteral("%1_%2").arg(bar->objectName()).arg(++number));
    label->setFixedWidth(p.width);
    label->setFont(SongFont(12));
    bar->addWidget(label);
  }
}

void MainWindow::SetUpLinks() {
  ui_->联系作者1->SetAddress(QString::fromStdString(ProgramPage("support")));
  ui_->联系作者->SetAddress(QString::fromStdString(ProgramPage("contact")));
}

void MainWindow::ConnectHandlers() {
  connect(ui_->编辑框1, &QLineEdit::returnPressed, this, &MainWindow::ListCurrentPage);
  // The folder named after a job is no longer the account folder once either box changes.
  for (QLineEdit* box : {ui_->编辑框1, ui_->保存位置})
    connect(box, &QLineEdit::textChanged, this, [this] {
      if (!accountFolderNote_.isEmpty() && ui_->状态条1->currentMessage() == accountFolderNote_)
        ui_->状态条1->clearMessage();
    });
  connect(ui_->浏览, &QPushButton::clicked, this, &MainWindow::BrowseSaveFolder);
  connect(ui_->到目录, &QPushButton::clicked, this, &MainWindow::OpenAccountFolder);
  connect(ui_->使用说明, &ClickableLabel::pressed, this, &MainWindow::ShowHelpWindow);

  // Blog page.
  connect(ui_->查看日志, &QPushButton::clicked, this, [this] { ListBlogs(blog_); });
  connect(blog_.blogList, &ReportView::Clicked, this, [this] { ToggleBlogCheck(blog_); });
  connect(blog_.blogList, &ReportView::HeaderClicked, this,
          [this](int column) { SortBlogList(blog_, column); });
  connect(ui_->标签_全选, &ClickableLabel::pressed, this, [this] { CheckAllBlogs(blog_); });
  connect(ui_->标签_反选, &ClickableLabel::pressed, this, [this] { InvertBlogChecks(blog_); });
  connect(ui_->下载, &QPushButton::clicked, this, [this] { DownloadBlogs(blog_); });
  connect(ui_->保存为文本, &QPushButton::clicked, this, [this] { ExportPlainText(blog_); });
  connect(ui_->生成CHM, &QPushButton::clicked, this, [this] { BuildChmEbook(blog_); });

  // Album page.
  connect(ui_->查看相册, &QPushButton::clicked, this, [this] { ListAlbums(albums_); });
  connect(albums_.albumList, &ReportView::DoubleClicked, this,
          [this] { ListAlbumPhotos(albums_); });
  connect(ui_->下载1, &QPushButton::clicked, this, [this] { DownloadPhotos(albums_); });

  // Video page.
  connect(ui_->查看视频, &QPushButton::clicked, this, [this] { ListVideos(videos_); });
  connect(videos_.videoList, &ReportView::DoubleClicked, this,
          [this] { OpenVideoWindow(videos_); });
}

void MainWindow::BuildTrayMenu() {
  trayMenu_ = new QMenu(QStringLiteral("托盘菜单"), this);
  // The menu is known by its caption.
  trayMenu_->setObjectName(trayMenu_->title());
  trayMenu_->addAction(QStringLiteral("显示程序"), this, &MainWindow::ShowMainWindow);
  trayMenu_->addAction(QStringLiteral("隐藏程序"), this, &MainWindow::HideMainWindow);
  trayMenu_->addSeparator();
  QAction* update =
      trayMenu_->addAction(QStringLiteral("查看更新"), this, &MainWindow::OpenUpdatePage);
  trayMenu_->addSeparator();
  QAction* about =
      trayMenu_->addAction(QStringLiteral("关于程序"), this, &MainWindow::ShowAboutWindow);
  trayMenu_->addAction(QStringLiteral("退出程序"), this, &MainWindow::ExitProgram);

  // The same two items, for desktops without a notification area; the window itself shows, hides
  // and ends by its title bar.
  windowMenu_ = new QMenu(this);
  windowMenu_->addAction(update);
  windowMenu_->addSeparator();
  windowMenu_->addAction(about);
}

// The design places every control for the window's design size; a larger window gives its extra
// width and height to the lists and their frames, and the buttons move with the lists' edges: at
// the design size nothing moves. The album page shares its extra height between its two lists, a
// third to the albums and the rest to the photos.
void MainWindow::RememberDesignPlaces() {
  using S = Share;
  struct Follow {
    QWidget* control;
    Share moveX, moveY, growX, growY;
  };
  const Follow follows[] = {
      // The window's own controls.
      {ui_->选择夹1, S::None, S::None, S::All, S::All},
      {ui_->使用说明, S::All, S::None, S::None, S::None},
      {ui_->联系作者1, S::All, S::None, S::None, S::None},
      {ui_->联系作者, S::All, S::None, S::None, S::None},
      {ui_->到目录, S::All, S::All, S::None, S::None},
      // " 日志下载 "
      {ui_->分组框1, S::None, S::None, S::All, S::None},
      {ui_->查看日志, S::All, S::None, S::None, S::None},
      {ui_->分组框2, S::None, S::None, S::All, S::All},
      {ui_->分组框7, S::None, S::None, S::All, S::All},
      {ui_->超级列表框_日志, S::None, S::None, S::All, S::All},
      {ui_->超级列表框2, S::None, S::All, S::All, S::None},
      {ui_->超文本浏览框1, S::All, S::None, S::None, S::None},
      {ui_->标签_全选, S::None, S::All, S::None, S::None},
      {ui_->标签_反选, S::None, S::All, S::None, S::None},
      {ui_->下载, S::None, S::All, S::None, S::None},
      {ui_->保存为文本, S::None, S::All, S::None, S::None},
      {ui_->生成CHM, S::None, S::All, S::None, S::None},
      // " 相册下载 "
      {ui_->分组框3, S::None, S::None, S::All, S::None},
      {ui_->查看相册, S::All, S::None, S::None, S::None},
      {ui_->分组框4, S::None, S::None, S::All, S::All},
      {ui_->分组框5, S::None, S::None, S::All, S::Third},
      {ui_->超级列表框_相册, S::None, S::None, S::All, S::Third},
      {ui_->分组框6, S::None, S::Third, S::All, S::Rest},
      {ui_->超级列表框_相片, S::None, S::Third, S::All, S::Rest},
      {ui_->下载1, S::None, S::All, S::None, S::None},
      // " 视频下载 "
      {ui_->分组框8, S::None, S::None, S::All, S::None},
      {ui_->查看视频, S::All, S::None, S::None, S::None},
      {ui_->分组框9, S::None, S::None, S::All, S::All},
      {ui_->分组框10, S::None, S::None, S::All, S::All},
      {ui_->超级列表框_视频, S::None, S::None, S::All, S::All},
      {ui_->超级列表框_日志1, S::None, S::None, S::All, S::All},
      {ui_->标签3, S::None, S::All, S::None, S::None},
  };
  QTabWidget* tabs = ui_->选择夹1;
  QList<QWidget*> onPages;
  for (int i = 0; i < tabs->count(); ++i)
    onPages += tabs->widget(i)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (QWidget* w : onPages) {
    Follow f{w, S::None, S::None, S::None, S::None};
    for (const Follow& known : follows)
      if (known.control == w) f = known;
    designPlaces_.push_back({w, w->geometry(), true, f.moveX, f.moveY, f.growX, f.growY});
  }
  for (const Follow& f : follows)
    if (!onPages.contains(f.control))
      designPlaces_.push_back(
          {f.control, f.control->geometry(), false, f.moveX, f.moveY, f.growX, f.growY});
}

void MainWindow::PlaceControls() {
  QTabWidget* tabs = ui_->选择夹1;
  auto* stack = tabs->findChild<QStackedWidget*>();
  if (!stack) return;
  const auto part = [](Share share, int extra) {
    switch (share) {
      case Share::All: return extra;
      case Share::Third: return extra / 3;
      case Share::Rest: return extra - extra / 3;
      default: return 0;
    }
  };
  const int dx = std::max(0, width() - kClientWidth);
  const int dy = std::max(0, height() - kClientHeight);
  // A page starts below the tab bar, so its controls are shifted by the page's offset once the
  // tab control has laid out its pages.
  const QPoint offset = stack->mapTo(tabs, QPoint(0, 0));
  for (const DesignPlace& p : designPlaces_) {
    QRect r = p.design.translated(part(p.moveX, dx), part(p.moveY, dy));
    r.setSize(r.size() + QSize(part(p.growX, dx), part(p.growY, dy)));
    if (p.onPage) r.translate(-offset);
    p.control->setGeometry(r);
  }
  // A wider list shows more of each cell (the upload times whole): its columns share the room in
  // the proportions of their design widths, and are those widths at the design size.
  for (const DesignColumns& d : designColumns_) {
    auto* list = static_cast<QTreeView*>(d.list);
    const int room = d.list->width() - d.width;
    int total = 0;
    for (int w : d.widths) total += w;
    int given = 0, before = 0;
    for (int c = 0; c < d.widths.size(); ++c) {
      before += d.widths[c];
      const int upTo = total > 0 ? room * before / total : 0;
      list->setColumnWidth(c, d.widths[c] + upTo - given);
      given = upTo;
    }
  }
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  PlaceControls();
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  PlaceControls();
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) HideWhenMinimised();
}

// Reaches here from every control that has no menu of its own: labels, group boxes, tab pages,
// lists, the status bar.
void MainWindow::contextMenuEvent(QContextMenuEvent* event) {
  windowMenu_->popup(event->globalPos());
  event->accept();
}

void MainWindow::ShowAtStart() {
  CentreOnScreen(this);
  show();
}

void MainWindow::BrowseSaveFolder() {
  QString folder =
      Desktop().PickFolder(this, QStringLiteral("选择保存目录"), FolderPickerStart(controls_));
  // The account folder is the save location followed directly by the QQ number; a picked folder
  // ends in a separator, so that the account folder lies inside it: /home/alice/ + 20300.
  if (!folder.isEmpty() && !folder.endsWith('/') && !folder.endsWith('\\')) folder += '/';
  ui_->保存位置->setText(QDir::toNativeSeparators(folder));
}

void MainWindow::OpenAccountFolder() { ::OpenAccountFolder(controls_); }

void MainWindow::ListCurrentPage() {
  QPushButton* const listing[] = {ui_->查看日志, ui_->查看相册, ui_->查看视频};
  const int page = ui_->选择夹1->currentIndex();
  if (page >= 0 && page < static_cast<int>(std::size(listing))) listing[page]->click();
}

void MainWindow::ShowAccountFolder() {
  const QString folder = ExistingAccountFolderPath(controls_);
  if (folder.isEmpty()) return;
  accountFolderNote_ = QStringLiteral("账号文件夹：%1").arg(QDir::toNativeSeparators(folder));
  ui_->状态条1->showMessage(accountFolderNote_);
}

// Only where the tray icon can bring the window back: without a notification area a hidden
// window would be lost, so it stays minimised on the taskbar.
void MainWindow::HideWhenMinimised() {
  if (isMinimized() && Desktop().HasSystemTray()) hide();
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
  // Without a notification area (stock GNOME, a bare X server) the icon does not appear, and
  // minimising does not hide the window.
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

bool MainWindow::JobRunning() const { return JobStatus::Running() || runner_->Busy(); }

void MainWindow::closeEvent(QCloseEvent* event) {
  if (JobRunning()) {
    EndAfterJob();
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

void MainWindow::EndAfterJob() {
  endAfterJob_ = true;
  JobWatch::Instance().EndProgramAfterJob();
  runner_->EndAfterJob();
}

void MainWindow::ExitProgram() {
  if (JobRunning()) {
    EndAfterJob();
    return;
  }
  trayIcon_->hide();
  QApplication::closeAllWindows();
  QCoreApplication::quit();
}
