#pragma once
// A video saved as a user saves it: the video window opened on the video texts in force, the
// stream let into the cache, the listed file saved with a double click. Needs Qt6::Test.

#include <QCoreApplication>
#include <QListWidget>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QString>
#include <filesystem>
#include <memory>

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

// Opens `window` anew and saves the first listed file. The last message shown, or, when nothing
// was listed, "(nothing listed) " and the player box's note.
inline QString SaveFirstListedVideo(std::unique_ptr<VideoWindow>& window, TestDesktop& desktop) {
  window.reset();
  window = std::make_unique<VideoWindow>(nullptr);
  VideoPlayerBox* box = window->PlayerBox();
  if (!box->StreamEnded()) {
    QSignalSpy spy(box, &VideoPlayerBox::Cached);
    if (!box->StreamEnded()) spy.wait(30000);
  }
  window->RescanCache();
  if (window->NameList()->count() == 0) return QStringLiteral("(nothing listed) ") + box->Note();
  window->NameList()->setCurrentRow(0);
  window->SaveCapturedVideo();
  return desktop.messages.isEmpty() ? QString() : desktop.messages.back();
}
