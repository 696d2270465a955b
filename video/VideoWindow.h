#pragma once
// The video window "视频播放下载": the player box plays the video's address and caches its file in
// the program's own cache folder; every 5000 ms the window lists the video files it finds there
// (one list of display names, a hidden one of the full paths, item for item); a double click on a
// name copies that file into AccountFolder\视频 under the article's title, on a thread of its own
// while the window goes on working. Modal over the main window.

#include <QDialog>
#include <memory>

#include "text/Text.h"

class QListWidget;
class QLabel;
class QTimer;
class VideoPlayerBox;
class VideoSaveJob;

// What the window works on, handed to it when it is made; nothing else reads these.
struct VideoWindowInputs {
  Text title;          // the article's title: shown, and the name of the copies
  Text address;        // the video's address: the player streams it
  Text accountFolder;  // AccountFolder when the window was opened: the copies go to its 视频
  Text cacheFolder;    // where the player caches and the window scans: the program's own (see
                       // ProgramVideoCacheFolder); empty when there is none, and the player says why
};

namespace Ui {
class VideoWindow;
}

class VideoWindow : public QDialog {
  Q_OBJECT

 public:
  // Builds the window from its design and runs PrepareVideoWindow.
  VideoWindow(QWidget* owner, VideoWindowInputs inputs);
  // A save under way ends first (its copy lands or not; its message is not shown).
  ~VideoWindow() override;

  // Shows the title, empties the cache folder of its video files (those still being written
  // stay), then starts the player on the video's address.
  void PrepareVideoWindow();
  // A tick of the rescan clock: both lists emptied and filled again. A tick that falls due while a
  // scan runs is skipped.
  void RescanCache();
  // Adds the video files of folder and its subfolders to both lists; appends a backslash to
  // folder unless it ends in one. Lets the window paint at every folder it enters.
  void ScanCacheFolder(Text& folder);
  // Double click on a display name: starts the copy of the chosen file, which tells its outcome
  // once it has ended (SaveEnded). Ignored while a copy is under way.
  void SaveCapturedVideo();
  bool Saving() const { return save_ != nullptr; }

  const VideoWindowInputs& Inputs() const { return inputs_; }
  // The folder scanned; it ends in a backslash after the first scan.
  const Text& CacheFolder() const { return cacheFolder_; }
  VideoPlayerBox* PlayerBox() const;
  QListWidget* NameList() const;  // the display names
  QListWidget* PathList() const;  // the full paths, not visible
  QTimer* Clock() const { return clock_; }

 signals:
  // A save has ended and its message has been shown.
  void SaveEnded();

 private:
  // The copy has ended: its message.
  void EndSave();

  std::unique_ptr<Ui::VideoWindow> ui_;
  // The design's controls, looked up once by their names.
  QLabel* titleLabel_;
  VideoPlayerBox* player_;
  QListWidget* names_;  // the display names the user sees
  QListWidget* paths_;  // the full paths, hidden, parallel to names_
  QTimer* clock_;
  const VideoWindowInputs inputs_;
  Text cacheFolder_;
  bool scanning_ = false;
  std::unique_ptr<VideoSaveJob> save_;  // the copy under way
};
