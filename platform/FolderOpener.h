#pragma once
// Opening a folder in the desktop's file manager through xdg-open, the freedesktop.org way,
// without waiting for the file manager: under a bare window manager xdg-open stays as long as the
// program it started. How it ended is told once it has, on the calling thread (which runs an event
// loop).

#include <QString>
#include <functional>
#include <optional>

struct FolderOpenFailure {
  enum class Kind {
    NoOpener,  // xdg-open is not installed, or could not be started
    NoMethod,  // xdg-open found no program that opens a folder ("no method available")
    Failed,    // xdg-open, or the program it started, failed
  };
  Kind kind = Kind::Failed;
  int exitCode = 0;  // xdg-open's, for Failed; -1 when it crashed
  QString detail;    // the system's words, for NoOpener
};

// `ended` gets nothing when the folder was opened, else why not. It may be called before this
// returns (xdg-open missing).
void OpenFolderInDesktop(const QString& folder,
                         std::function<void(const std::optional<FolderOpenFailure>&)> ended);
