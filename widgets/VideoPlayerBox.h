#pragma once
// The video window's browser box: shows an address, streams it through the download engine into
// the program's own cache folder under the name a browser cache gives it ("clip[1].flv"), and
// plays the cached file. Playback the machine cannot do (no output device, a missing codec, a file
// that is no real video) is said in the box; the cached file stays for the capture all the same.
// User-interface thread only; the streaming runs on a worker that never touches a widget.

#include <QString>
#include <QWidget>
#include <memory>
#include <string_view>
#include <vector>

#include "net/Download.h"
#include "platform/CacheFolder.h"
#include "text/Text.h"

class QFutureWatcherBase;
class QLabel;
class QMediaPlayer;
class QAudioOutput;
class VideoScreen;

// The name a browser cache gives the n-th file of that name: the last part of the address's path
// (query and fragment dropped, characters a file name cannot hold replaced by "_"), with "[n]"
// before its extension. The extension follows the body's first bytes when they show the kind
// (FLV, or the MP4 family: .mp4, .f4v, .3gp), else the address's own.
Text CacheFileName(const Text& address, std::string_view head, int n);

// Whether the player is still writing the file at path (a copy of it now would be partial), and
// every such file. Thread-safe.
bool CacheFileBeingWritten(const Text& path);
std::vector<Text> CacheFilesBeingWritten();

// Chooses the media backend that plays both kinds of video here, with or without a sound device,
// unless the user has chosen one (QT_MEDIA_BACKEND, the variable Qt 6 reads): GStreamer on Qt
// 6.4 (Debian 12), whose FFmpeg backend is a technology preview that crashes on an FLV with a
// second script-data tag; Qt's own default, FFmpeg, from Qt 6.5 on. Returns the backend chosen
// (empty: Qt's default). Call it before the QApplication is made.
QString ChooseMediaBackend();

class VideoPlayerBox : public QWidget {
  Q_OBJECT

 public:
  explicit VideoPlayerBox(QWidget* parent = nullptr);
  ~VideoPlayerBox() override;

  // Where the streamed files go (GBK path); ProgramVideoCacheFolder() unless set.
  void SetCacheFolder(const Text& folder);
  Text CacheFolder() const { return cacheFolder_; }
  // Shows the address and starts streaming it; the empty address shows nothing.
  void SetAddress(const Text& address);
  Text Address() const { return address_; }

  // The files this box is still writing (GBK paths).
  std::vector<Text> FilesBeingWritten() const;
  bool Streaming() const;
  // Whether the stream of the current address has ended and Cached was emitted.
  bool StreamEnded() const { return ended_; }
  // How the last stream ended (meaningful once Cached was emitted).
  const DownloadOutcome& LastOutcome() const { return outcome_; }
  // What the box tells the user about loading and playback.
  QString Note() const;
  QMediaPlayer* Player() const { return player_; }
  VideoScreen* Screen() const { return screen_; }

 signals:
  // The stream has ended; ok when the whole file is in the cache folder.
  void Cached(bool ok);

 private:
  struct Stream;
  void TakeOutcome();
  void StartPlayback(const Text& path);
  // After a playback error with sound: the same video again, without sound from now on.
  void PlayWithoutSound();
  void ShowNote(const QString& text);

  Text cacheFolder_;
  Text address_;
  QLabel* addressLine_;
  VideoScreen* screen_;
  QLabel* noteLine_;
  QMediaPlayer* player_;
  QAudioOutput* audio_ = nullptr;
  bool soundFailed_ = false;  // the sound device failed once: no sound from now on
  std::shared_ptr<Stream> stream_;
  QFutureWatcherBase* watcher_ = nullptr;
  DownloadOutcome outcome_;
  bool ended_ = false;
};
