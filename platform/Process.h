#pragma once
// Running another program to its end: in a given folder, its output gathered, bounded by a time
// limit. The wait runs the event loop, so the window keeps painting; user input waits until the
// program has ended.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

struct ProcessRun {
  QString program;
  QStringList arguments;
  QString workingFolder;
  // Address randomisation off for this run: some programs crash or not depending on where their
  // memory lands.
  bool fixedAddressLayout = false;
  int limitMs = 30 * 60 * 1000;  // ended (killed) after this long
  // Asked every tenth of a second: true ends (kills) the program.
  std::function<bool()> stopped;
};

struct ProcessOutcome {
  enum class End {
    NotStarted,  // the program could not be started (see error)
    Exited,      // it ended by itself with exitCode
    Crashed,     // it was ended by a signal
    TimedOut,    // it ran past the limit and was killed
    Stopped,     // `stopped` said so and it was killed
  };
  End end = End::NotStarted;
  int exitCode = 0;
  QByteArray output;  // standard output and error, merged
  QString error;      // for NotStarted: the system's words
};

ProcessOutcome RunProcess(const ProcessRun& run);
