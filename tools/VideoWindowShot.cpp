// Saves a picture of the video window playing, with its list filled: qz_video_window_shot <file.png>.
// Starts the sample space, lets the window's player stream a sample video into the cache folder,
// lists it and takes the picture a second into the playback. Run it under a real X server
// (xvfb-run) so the picture shows what a user sees.
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QListWidget>
#include <QMediaPlayer>
#include <QStandardPaths>
#include <QTimer>

#include "app/ProgramIcon.h"
#include "app/ProgramState.h"
#include "net/ServiceHosts.h"
#include "platform/CacheFolder.h"
#include "platform/Gbk.h"
#include "tools/SampleSpace.h"
#include "video/VideoWindow.h"
#include "widgets/VideoPlayerBox.h"

int main(int argc, char** argv) {
  ChooseMediaBackend();
  QApplication app(argc, argv);
  QApplication::setWindowIcon(ProgramIcon());
  // Keeps the user's own cache directory out of it.
  QStandardPaths::setTestModeEnabled(true);
  const QString file =
      argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("video-window.png");

  sample::SampleSpace space;
  if (space.Start() <= 0) return 1;
  ServiceHosts sampleHosts = LocalServiceHosts(space.BaseUrl());
  ProgramWideScope<ServiceHosts> useSampleHosts(sampleHosts);
  CreateProgramState();
  const sample::Account* account = sample::FindAccount("20001");
  const sample::Article& article = account->articles[5];  // two players
  const VideoWindowInputs video{article.title, space.Url(article.videos[1]),
                                ToGbk(QDir::tempPath().toStdString()) + "\\dl20001",
                                ProgramVideoCacheFolder().value_or(Text())};

  int status = 1;
  {
    VideoWindow window(nullptr, video);
    window.show();
    VideoPlayerBox* box = window.PlayerBox();
    if (!box->StreamEnded()) {
      QEventLoop loop;
      QObject::connect(box, &VideoPlayerBox::Cached, &loop, &QEventLoop::quit);
      QTimer::singleShot(30000, &loop, &QEventLoop::quit);
      loop.exec();
    }
    if (box->StreamEnded()) {
      window.RescanCache();
      window.NameList()->setCurrentRow(0);
      window.NameList()->setFocus();
      // A second into the playback (or as far as it gets), then paint.
      QEventLoop loop;
      QObject::connect(box->Player(), &QMediaPlayer::errorOccurred, &loop, &QEventLoop::quit);
      QObject::connect(box->Player(), &QMediaPlayer::positionChanged, &loop, [&loop](qint64 ms) {
        if (ms >= 1000) loop.quit();
      });
      QTimer::singleShot(5000, &loop, &QEventLoop::quit);
      loop.exec();
      for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
      status = window.grab().save(file) ? 0 : 1;
    }
  }
  QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).removeRecursively();
  FreeProgramState();
  return status;
}
