#pragma once
// A video saved as a user saves it: the video window opened on a video as the main window hands it
// over, the stream let into the cache, the listed file saved with a double click and its end
// awaited. Needs Qt6::Test.

#include <QCoreApplication>
#include <QListWidget>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/CacheFolder.h"
#include "support/TestDesktop.h"
#include "video/VideoWindow.h"
#include "widgets/VideoPlayerBox.h"

// A video cache folder of this test program's own (test programs run side by side), for a test
// suite's set-up; and its removal, for the suite's tear-down.
inline void UseOwnCacheFolder(const char* testName) {
  QStandardPaths::setTestModeEnabled(true);
  QCoreApplication::setApplicationName(QStringLiteral("%1_%2")
                                           .arg(QString::fromLatin1(testName))
                                           .arg(QCoreApplication::applicationPid()));
}
inline void RemoveOwnCacheFolder() {
  std::error_code ec;
  std::filesystem::remove_all(
      QStandardPaths::writableLocation(QStandardPaths::CacheLocation).toStdString(), ec);
}

// What the video window is opened on, with the program's own cache folder as the double click on
// the video list hands it over.
inline VideoWindowInputs VideoToOpen(Text title, Text address, Text accountFolder) {
  return {std::move(title), std::move(address), std::move(accountFolder),
          ProgramVideoCacheFolder().value_or(Text())};
}

// Starts a save of `window` with `start` (a double click on a name) and returns once it has ended
// and told its outcome; false when it did not end within 30 s.
inline bool SaveToItsEnd(VideoWindow& window, const std::function<void()>& start) {
  QSignalSpy ended(&window, &VideoWindow::SaveEnded);
  start();
  return !ended.isEmpty() || ended.wait(30000);
}

// Opens `window` anew on `video` and saves the first listed file. The last message shown, or,
// when nothing was listed, "(nothing listed) " and the player box's note.
inline QString SaveFirstListedVideo(std::unique_ptr<VideoWindow>& window,
                                    const VideoWindowInputs& video, TestDesktop& desktop) {
  window.reset();
  window = std::make_unique<VideoWindow>(nullptr, video);
  VideoPlayerBox* box = window->PlayerBox();
  if (!box->StreamEnded()) {
    QSignalSpy spy(box, &VideoPlayerBox::Cached);
    if (!box->StreamEnded()) spy.wait(30000);
  }
  window->RescanCache();
  if (window->NameList()->count() == 0) return QStringLiteral("(nothing listed) ") + box->Note();
  window->NameList()->setCurrentRow(0);
  if (!SaveToItsEnd(*window, [&window] {
        emit window->NameList()->itemDoubleClicked(window->NameList()->item(0));
      }))
    return QStringLiteral("(the save did not end)");
  return desktop.messages.isEmpty() ? QString() : desktop.messages.back();
}
