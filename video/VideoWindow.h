#pragma once
// The video window "视频播放下载": the player box plays VideoAddress and caches its file in the
// program's own cache folder; every 5000 ms the window lists the video files it finds there (one
// list of display names, a hidden one of the full paths, item for item); a double click on a name
// copies that file into AccountFolder\视频 under the article's title. Modal over the main window.

#include <QDialog>
#include <memory>

#include "text/Text.h"

class QListWidget;
class QLabel;
class QTimer;
class VideoPlayerBox;

namespace Ui {
class VideoWindow;
}

class VideoWindow : public QDialog {
  Q_OBJECT

 public:
  // Builds the window from its design and runs PrepareVideoWindow.
  explicit VideoWindow(QWidget* owner);
  ~VideoWindow() override;

  // Shows the title, empties the cache folder of its video files (those still being written
  // stay), then starts the player on VideoAddress.
  void PrepareVideoWindow();
  // A tick of the rescan clock: both lists emptied and filled again. A tick that falls due while a
  // scan runs is skipped.
  void RescanCache();
  // Adds the video files of folder and its subfolders to both lists; appends a backslash to
  // folder unless it ends in one. Lets the window paint at every folder it enters.
  void ScanCacheFolder(Text& folder);
  // Double click on a display name: copies the chosen file and tells the outcome.
  void SaveCapturedVideo();

  VideoPlayerBox* PlayerBox() const;
  QListWidget* NameList() const;  // the display names
  QListWidget* PathList() const;  // the full paths, not visible
  QTimer* Clock() const { return clock_; }

 private:
  std::unique_ptr<Ui::VideoWindow> ui_;
  // The design's controls, looked up once by their names.
  QLabel* titleLabel_;
  VideoPlayerBox* player_;
  QListWidget* names_;  // the display names the user sees
  QListWidget* paths_;  // the full paths, hidden, parallel to names_
  QTimer* clock_;
  bool scanning_ = false;
};
