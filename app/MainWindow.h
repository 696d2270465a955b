#pragma once
// The main window: the QQ number and save location boxes, the tab control with the blog, album
// and video pages, the status bar with the credits, the tray icon and its menu, and the window's
// own context menu. Every control carries its design name as objectName (app/MainWindow.ui); the
// handlers of each tab get the typed group of that tab, filled once from the generated form.

#include <QList>
#include <QMainWindow>
#include <QRect>
#include <QStringList>
#include <memory>

#include "album/AlbumControls.h"
#include "album/AlbumModels.h"
#include "blog/BlogControls.h"
#include "blog/BlogModels.h"
#include "jobs/WindowControls.h"
#include "video/VideoControls.h"
#include "video/VideoModels.h"

class JobRunner;
class QLabel;
class QMenu;
class QSystemTrayIcon;
class QTabWidget;

namespace Ui {
class MainWindow;
}

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  // The window's own handlers.
  void BrowseSaveFolder();
  void OpenAccountFolder();
  void HideWhenMinimised();

  // The tray and its menu.
  void SetTrayIcon();
  // 1: left button released, 2: double click, 3: right button released or context-menu key.
  void HandleTrayEvent(int kind);
  void ShowMainWindow();
  void HideMainWindow();
  void OpenUpdatePage();
  void ShowAboutWindow();
  void ExitProgram();
  // Left button pressed on the help link.
  void ShowHelpWindow();

  // Shows the window centred on the screen, as at start-up.
  void ShowAtStart();

  // The menu captioned "托盘菜单" whose items form the tray pop-up menu.
  QMenu* TrayMenu() const { return trayMenu_; }
  // A right click on the window's background: "查看更新" and "关于程序", reachable also where
  // the desktop has no notification area and so no tray menu.
  QMenu* WindowMenu() const { return windowMenu_; }
  QSystemTrayIcon* TrayIcon() const { return trayIcon_; }

  // The typed groups the handlers get.
  const WindowControls& Controls() const { return controls_; }
  const BlogControls& Blog() const { return blog_; }
  const AlbumControls& Albums() const { return albums_; }
  const VideoControls& Videos() const { return videos_; }
  QTabWidget* Tabs() const;
  // Runs the window's jobs, one at a time.
  JobRunner& Runner() const { return *runner_; }
  // The status bar's credit panels, numbered from 1.
  QLabel* CreditPanel(int number) const;

 protected:
  void changeEvent(QEvent* event) override;
  // Closing the window while a job runs stops the job first; the program ends once it has.
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void SetUpFonts();
  void SetUpLists();
  void SetUpStatusBar();
  void SetUpLinks();
  void ConnectHandlers();
  void BuildTrayMenu();
  void RememberDesignPlaces();
  void PlaceControls();
  // Enter in the QQ number box: the current page's listing button.
  void ListCurrentPage();
  // After a job: the status bar names the account folder, when there is one.
  void ShowAccountFolder();
  // Visible, restored from minimised or maximised, and centred.
  void ShowCentred();
  // Stops the running job and ends the program once it has ended.
  void EndAfterJob();
  bool JobRunning() const;

  std::unique_ptr<Ui::MainWindow> ui_;
  std::unique_ptr<JobRunner> runner_;
  std::unique_ptr<BlogModel> blogModel_;
  std::unique_ptr<BlogPictureModel> blogPictureModel_;
  std::unique_ptr<AlbumModel> albumModel_;
  std::unique_ptr<PhotoModel> photoModel_;
  std::unique_ptr<VideoModel> videoModel_;
  std::unique_ptr<TitleModel> titleModel_;
  WindowControls controls_;
  BlogControls blog_;
  AlbumControls albums_;
  VideoControls videos_;
  QMenu* trayMenu_ = nullptr;
  bool endAfterJob_ = false;
  QMenu* windowMenu_ = nullptr;
  QSystemTrayIcon* trayIcon_ = nullptr;
  // How a control follows the window beyond its design size: how much of the extra width and
  // height it moves by and grows by.
  enum class Share { None, All, Third, Rest };
  struct DesignPlace {
    QWidget* control;
    QRect design;  // a page's controls measured from the tab control, as the design places them
    bool onPage;
    Share moveX, moveY, growX, growY;
  };
  QList<DesignPlace> designPlaces_;
  // The lists the user sees, with their design width and column widths: wider, their columns
  // widen in proportion.
  struct DesignColumns {
    QWidget* list;
    int width;
    QList<int> widths;
  };
  QList<DesignColumns> designColumns_;
  QString accountFolderNote_;
};
