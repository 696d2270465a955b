/*
 * Runs one child program under a local event loop. The loop ends on the first of these: the
 * program finishing, failing to start, the time limit, or the caller's stop check polled every 100
 * ms. The outcome is then decided in this order: start failure, kill for a time-out or a stop,
 * normal or crashed exit.
 */
#include "platform/Process.h"

#include <sys/personality.h>

#include <QEventLoop>
#include <QProcess>
#include <QTimer>

ProcessOutcome RunProcess(const ProcessRun& run) {
  ProcessOutcome outcome;
  QProcess process;
  process.setProgram(run.program);
  process.setArguments(run.arguments);
  if (run.fixedAddressLayout)
    process.setChildProcessModifier(
        [] { ::personality(::personality(0xffffffff) | ADDR_NO_RANDOMIZE); });
  process.setWorkingDirectory(run.workingFolder);
  process.setProcessChannelMode(QProcess::MergedChannels);

  QEventLoop loop;
  bool timedOut = false;
  bool stopped = false;
  QTimer watch;
  watch.setInterval(100);
  QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
    if (run.stopped && run.stopped()) {
      stopped = true;
      loop.quit();
    }
  });
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
    timedOut = true;
    loop.quit();
  });
  QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
    if (e == QProcess::FailedToStart) loop.quit();
  });
  process.start();
  // A start that fails at once leaves the state NotRunning, so the loop is skipped and the error
  // check below reports it.
  if (process.state() != QProcess::NotRunning) {
    limit.start(run.limitMs);
    if (run.stopped) watch.start();
    // User input goes only where the event filter of a running job lets it (its stop button);
    // without a job, nowhere.
    loop.exec(run.stopped ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
  }
  if (process.error() == QProcess::FailedToStart) {
    outcome.error = process.errorString();
    return outcome;
  }
  if (timedOut || stopped) {
    process.kill();
    // The output of a killed program is still read, after a wait of at most five seconds.
    process.waitForFinished(5000);
    outcome.end = stopped ? ProcessOutcome::End::Stopped : ProcessOutcome::End::TimedOut;
    outcome.output = process.readAll();
    return outcome;
  }
  outcome.output = process.readAll();
  outcome.exitCode = process.exitCode();
  outcome.end = process.exitStatus() == QProcess::CrashExit ? ProcessOutcome::End::Crashed
                                                            : ProcessOutcome::End::Exited;
  return outcome;
}
