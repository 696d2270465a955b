#include "widgets/VideoPlayerBox.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QDir>
#include <QFutureWatcher>
#include <QLabel>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>
#include <QVersionNumber>
#include <mutex>
#include <set>

#include "net/Engine.h"
#include "net/ServiceHosts.h"
#include "platform/CacheFolder.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "text/Conversions.h"
#include "widgets/QtText.h"
#include "widgets/VideoScreen.h"

namespace {

// Longest name part kept from an address: far below any file system's limit, GBK or UTF-8.
constexpr int kMaxBaseBytes = 80;

// The files being streamed into a cache folder now, by every box of the program.
std::mutex& WritingMutex() {
  static std::mutex m;
  return m;
}
std::multiset<Text>& Writing() {
  static std::multiset<Text> files;
  return files;
}
void Forget(const Text& path) {
  auto& writing = Writing();
  if (auto it = writing.find(path); it != writing.end()) writing.erase(it);
}

bool IsNameByte(unsigned char c) {
  constexpr std::string_view kNotInNames = "\\/:*?\"<>|";
  return c >= 0x20 && c != 0x7F && kNotInNames.find(static_cast<char>(c)) == std::string_view::npos;
}

Text NameSafe(std::string_view part) {
  Text out;
  for (unsigned char c : part) out += IsNameByte(c) ? static_cast<char>(c) : '_';
  return out;
}

// The extension the body's first bytes show, or nothing.
std::optional<Text> KindOf(std::string_view head) {
  if (head.starts_with("FLV")) return Text(".flv");
  if (head.size() >= 12 && head.substr(4, 4) == "ftyp") {
    const std::string_view brand = head.substr(8, 4);
    if (brand.starts_with("3g")) return Text(".3gp");
    if (brand == "f4v ") return Text(".f4v");
    return Text(".mp4");
  }
  return std::nullopt;
}

QString NativeText(const Text& path) {
  const auto native = files::NativePath(path);
  return native ? QString::fromStdString(native->string()) : QString();
}

// What the box says when the player fails: the kind of failure in Chinese, and the media
// framework's own words (English, "Internal data stream error.") only as a detail after it.
QString PlayerFailureNote(QMediaPlayer::Error error, const QString& detail) {
  QString why;
  switch (error) {
    case QMediaPlayer::FormatError: why = QStringLiteral("格式不受支持或缺少解码器"); break;
    case QMediaPlayer::ResourceError: why = QStringLiteral("无法读取或解码这个文件"); break;
    case QMediaPlayer::NetworkError: why = QStringLiteral("读取时网络出错"); break;
    case QMediaPlayer::AccessDeniedError: why = QStringLiteral("没有读取这个文件的权限"); break;
    default: why = QStringLiteral("播放组件出错"); break;
  }
  QString note =
      QStringLiteral("本机无法播放这段视频：%1。已缓存的文件仍可在下面双击下载。").arg(why);
  if (!detail.trimmed().isEmpty()) note += QStringLiteral("（详细信息：%1）").arg(detail.trimmed());
  return note;
}

}  // namespace

Text CacheFileName(const Text& address, std::string_view head, int n) {
  std::string_view a = address;
  if (const auto end = a.find_first_of("?#"); end != std::string_view::npos) a = a.substr(0, end);
  if (const auto scheme = a.find("://"); scheme != std::string_view::npos) {
    a = a.substr(scheme + 3);
    const auto path = a.find('/');
    a = path == std::string_view::npos ? std::string_view() : a.substr(path);
  }
  if (const auto slash = a.find_last_of('/'); slash != std::string_view::npos)
    a = a.substr(slash + 1);
  std::string_view base = a, extension;
  if (const auto dot = a.find_last_of('.'); dot != std::string_view::npos) {
    base = a.substr(0, dot);
    extension = a.substr(dot);
  }
  Text name = LeftText(NameSafe(base), kMaxBaseBytes);
  if (name.empty() || !ToUtf8Strict(name)) name = "video";
  Text kind = KindOf(head).value_or(LeftText(NameSafe(extension), 8));
  if (!ToUtf8Strict(kind)) kind.clear();
  return name + "[" + NumberToText(n) + "]" + kind;
}

QString ChooseMediaBackend() {
  if (!qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
    return qEnvironmentVariable("QT_MEDIA_BACKEND");
  if (QVersionNumber::fromString(QString::fromLatin1(qVersion())) >= QVersionNumber(6, 5))
    return QString();
  qputenv("QT_MEDIA_BACKEND", "gstreamer");
  return QStringLiteral("gstreamer");
}

bool CacheFileBeingWritten(const Text& path) {
  std::lock_guard<std::mutex> lock(WritingMutex());
  return Writing().count(path) > 0;
}

std::vector<Text> CacheFilesBeingWritten() {
  std::lock_guard<std::mutex> lock(WritingMutex());
  return {Writing().begin(), Writing().end()};
}

// One stream: the path it writes (changes once the body's first bytes chose the name), whether it
// still runs, and its stop. Guarded by WritingMutex(); outlives the box when the window closes
// first.
struct VideoPlayerBox::Stream {
  Text path;
  bool running = true;
  StopHandle stop = std::make_shared<StopSignal>();
};

VideoPlayerBox::VideoPlayerBox(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  addressLine_ = new QLabel(this);
  addressLine_->setObjectName(QStringLiteral("地址"));
  addressLine_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  addressLine_->setTextFormat(Qt::PlainText);
  screen_ = new VideoScreen(this);
  screen_->setObjectName(QStringLiteral("画面"));
  noteLine_ = new QLabel(this);
  noteLine_->setObjectName(QStringLiteral("播放状态"));
  noteLine_->setWordWrap(true);
  // A framework's or a server's words are shown as they are, never read as markup.
  noteLine_->setTextFormat(Qt::PlainText);
  layout->addWidget(addressLine_);
  layout->addWidget(screen_, 1);
  layout->addWidget(noteLine_);

  player_ = new QMediaPlayer(this);
  player_->setVideoSink(screen_->Sink());
  if (!QMediaDevices::audioOutputs().isEmpty()) {
    audio_ = new QAudioOutput(this);
    player_->setAudioOutput(audio_);
  }
  connect(player_, &QMediaPlayer::errorOccurred, this,
          [this](QMediaPlayer::Error error, const QString& detail) {
            // A sound device the system lists but cannot open stops the whole playback
            // (GStreamer says "Internal data stream error."), which is no fault of the file: the
            // video is played once more without sound before the file is blamed.
            if (player_->audioOutput() && !player_->source().isEmpty()) {
              PlayWithoutSound();
              return;
            }
            ShowNote(PlayerFailureNote(error, detail));
          });
  connect(player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus s) {
    if (s == QMediaPlayer::InvalidMedia && player_->error() == QMediaPlayer::NoError)
      ShowNote(PlayerFailureNote(QMediaPlayer::FormatError, QString()));
    else if (s == QMediaPlayer::EndOfMedia)
      ShowNote(QStringLiteral("播放完毕。"));
    else if (s == QMediaPlayer::BufferedMedia && soundFailed_ &&
             player_->error() == QMediaPlayer::NoError)
      ShowNote(QStringLiteral("视频已加载完成；本机的声音输出设备无法使用，播放时没有声音。"));
  });
}

void VideoPlayerBox::PlayWithoutSound() {
  soundFailed_ = true;
  player_->setAudioOutput(nullptr);
  const QUrl source = player_->source();
  ShowNote(QStringLiteral("播放出错，正在不带声音重新播放…"));
  // Once the player has left its error.
  QMetaObject::invokeMethod(
      this,
      [this, source] {
        if (player_->source() != source) return;  // another video meanwhile
        player_->setSource(QUrl());
        player_->setSource(source);
        player_->play();
      },
      Qt::QueuedConnection);
}

VideoPlayerBox::~VideoPlayerBox() {
  // The stream ends with the box: the transfer is aborted and its partial file removed.
  if (stream_) stream_->stop->Stop();
}

void VideoPlayerBox::SetCacheFolder(const Text& folder) { cacheFolder_ = folder; }

void VideoPlayerBox::ShowNote(const QString& text) { noteLine_->setText(text); }

QString VideoPlayerBox::Note() const { return noteLine_->text(); }

bool VideoPlayerBox::Streaming() const {
  std::lock_guard<std::mutex> lock(WritingMutex());
  return stream_ && stream_->running;
}

std::vector<Text> VideoPlayerBox::FilesBeingWritten() const {
  std::lock_guard<std::mutex> lock(WritingMutex());
  if (!stream_ || !stream_->running) return {};
  return {stream_->path};
}

void VideoPlayerBox::SetAddress(const Text& address) {
  address_ = address;
  addressLine_->setText(ToQString(address));
  player_->stop();
  screen_->Clear();
  if (watcher_) {
    // An earlier stream ends now; its result is no longer wanted.
    watcher_->disconnect(this);
    watcher_->deleteLater();
    watcher_ = nullptr;
  }
  if (stream_) stream_->stop->Stop();
  stream_.reset();
  outcome_ = DownloadOutcome();
  ended_ = false;
  if (address.empty()) {
    ShowNote(QString());
    return;
  }
  if (cacheFolder_.empty()) {
    std::string whyNot;
    cacheFolder_ = ProgramVideoCacheFolder(&whyNot).value_or(Text());
    if (cacheFolder_.empty()) {
      ShowNote(QStringLiteral("视频无法缓存：%1").arg(QString::fromStdString(whyNot)));
      ended_ = true;
      emit Cached(false);
      return;
    }
  }

  auto stream = std::make_shared<Stream>();
  DownloadRequest request;
  request.address = address;
  {
    std::lock_guard<std::mutex> lock(WritingMutex());
    request.target = files::SafeJoin(cacheFolder_, CacheFileName(address, {}, 1)).value_or(Text());
    stream->path = request.target;
    Writing().insert(stream->path);
  }
  // The first bytes tell the kind; the first free "[n]" of that name is taken, as a cache does.
  request.chooseTarget = [stream, folder = cacheFolder_, address](std::string_view head) -> Text {
    std::lock_guard<std::mutex> lock(WritingMutex());
    for (int n = 1; n < 1000; ++n) {
      const auto path = files::SafeJoin(folder, CacheFileName(address, head, n));
      if (!path) break;
      if (*path != stream->path && (Writing().count(*path) || files::Exists(*path))) continue;
      Forget(stream->path);
      stream->path = *path;
      Writing().insert(*path);
      return *path;
    }
    return Text();
  };
  stream_ = stream;
  // The file counts as being written until the stream's worker has let go of it.
  const DownloadFuture streamed = Downloads().Stream(std::move(request), stream->stop, [stream] {
    std::lock_guard<std::mutex> lock(WritingMutex());
    Forget(stream->path);
    stream->running = false;
  });
  auto* watcher = new QFutureWatcher<void>(this);
  watcher_ = watcher;
  connect(watcher, &QFutureWatcher<void>::finished, this, [this, watcher, streamed] {
    if (watcher != watcher_) return;
    outcome_ = streamed.result();
    TakeOutcome();
  });
  watcher->setFuture(streamed.Finished());
  ShowNote(QStringLiteral("正在加载视频…"));
}

void VideoPlayerBox::TakeOutcome() {
  ended_ = true;
  const bool ok = outcome_.Ok();
  if (ok) {
    ShowNote(QStringLiteral("视频已加载完成，可以在下面双击下载。"));
    StartPlayback(outcome_.savedPath);
  } else {
    ShowNote(QStringLiteral("视频加载失败：%1").arg(QString::fromStdString(outcome_.reason)));
  }
  emit Cached(ok);
}

void VideoPlayerBox::StartPlayback(const Text& path) {
  if (!player_->isAvailable()) {
    ShowNote(QStringLiteral("本机没有可用的播放组件，无法播放；已缓存的文件仍可在下面双击下载。"));
    return;
  }
  if (soundFailed_)
    ShowNote(QStringLiteral("视频已加载完成；本机的声音输出设备无法使用，播放时没有声音。"));
  else if (!audio_)
    ShowNote(QStringLiteral("视频已加载完成；本机没有声音输出设备，播放时没有声音。"));
  player_->setSource(QUrl::fromLocalFile(NativeText(path)));
  player_->play();
}
