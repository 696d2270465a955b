#pragma once
// A stand-in for the desktop's xdg-open, in force for the life of the object: PATH holds only a
// folder of our own, with an xdg-open that writes the folder it was given to a file and exits with
// the code the test chose (3 is xdg-open's "no method available"), or no xdg-open at all.

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <optional>

class FakeFolderOpener {
 public:
  // nullopt: no xdg-open on the PATH.
  explicit FakeFolderOpener(std::optional<int> exitCode) : path_(qgetenv("PATH")) {
    if (exitCode) {
      QFile script(bin_.path() + QStringLiteral("/xdg-open"));
      script.open(QIODevice::WriteOnly);
      script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\n%2exit %3\n")
                       .arg(Record(),
                            *exitCode == 3
                                ? QStringLiteral("echo \"xdg-open: no method available for "
                                                 "opening '$1'\" >&2\n")
                                : QString(),
                            QString::number(*exitCode))
                       .toUtf8());
      script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    qputenv("PATH", bin_.path().toUtf8());
  }
  ~FakeFolderOpener() { qputenv("PATH", path_); }
  FakeFolderOpener(const FakeFolderOpener&) = delete;
  FakeFolderOpener& operator=(const FakeFolderOpener&) = delete;

  // What the opener was asked to open, or nothing yet.
  std::optional<QString> Opened() const {
    QFile f(Record());
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    return QString::fromUtf8(f.readAll());
  }

  // Lets events run until `done` holds (bounded); whether it does.
  template <class Done>
  static bool WaitUntil(Done done, int ms = 10000) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return done();
  }

 private:
  QString Record() const { return bin_.path() + QStringLiteral("/opened"); }

  QByteArray path_;
  QTemporaryDir bin_;
};
