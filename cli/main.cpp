// qzone-backup: the archive of one QQ Zone account without a window, for scheduled runs (cron, a
// systemd timer). The same jobs, files, catalogue and SHA256SUMS as the window's; see --help and
// qzone-backup(1).
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/BackupRun.h"
#include "cli/CliOptions.h"
#include "cli/StartBackup.h"
#include "jobs/AccountLock.h"
#include "net/Engine.h"
#include "platform/Console.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const CliOptions options = ParseArguments(args);
  switch (options.action) {
    case CliOptions::Action::Help: std::fputs(HelpText().c_str(), stdout); return 0;
    case CliOptions::Action::Version: std::fputs(VersionText().c_str(), stdout); return 0;
    case CliOptions::Action::BadUsage:
      std::fprintf(stderr, "qzone-backup: %s\n", options.error.c_str());
      return kBadUsage;
    case CliOptions::Action::Run: break;
  }

  const AccountFolderOutcome folder = PrepareAccountFolder(options.folder, options.qq);
  if (!folder.error.empty()) {
    std::fprintf(stderr, "qzone-backup: %s\n", folder.error.c_str());
    return kBadUsage;
  }
  const std::unique_ptr<FileLock> lock = LockAccountFolder(folder.folder);
  if (!lock->Held()) {
    std::fprintf(stderr, "qzone-backup: %s\n", AccountLockRefusal(folder.shown, *lock).c_str());
    return kBadUsage;
  }

  QCoreApplication app(argc, argv);
  // The engine of this run: stopped and its workers joined before the process ends.
  Engine engine;
  ProgramWideScope<Engine> engineInForce(engine);
  BackupRun run(options, folder.folder, folder.shown);
  int exitCode = 0;
  QObject::connect(&run, &BackupRun::Finished, &app, [&](int code) {
    exitCode = code;
    app.quit();
  });
  const int stopPipe = CatchStopSignals();
  std::unique_ptr<QSocketNotifier> notifier;
  if (stopPipe >= 0) {
    notifier = std::make_unique<QSocketNotifier>(stopPipe, QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, &run, [&run, stopPipe] {
      while (const int signal = TakeStopSignal(stopPipe)) run.Interrupt(signal);
    });
  }
  QMetaObject::invokeMethod(&run, &BackupRun::Start, Qt::QueuedConnection);
  app.exec();
  return exitCode;
}
