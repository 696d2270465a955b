#include "platform/FolderOpener.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

// xdg-open's exit code for "a required tool could not be found": no program opens this kind.
constexpr int kXdgNoMethod = 3;

}  // namespace

void OpenFolderInDesktop(const QString& folder,
                         std::function<void(const std::optional<FolderOpenFailure>&)> ended) {
  using Kind = FolderOpenFailure::Kind;
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (opener.isEmpty()) {
    ended(FolderOpenFailure{Kind::NoOpener, 0, QStringLiteral("xdg-open: not found")});
    return;
  }
  // Deletes itself once xdg-open has ended. When the program ends first it is left alone, and so
  // is the file manager it started.
  auto* process = new QProcess;
  process->setProgram(opener);
  process->setArguments({folder});
  // Its output goes where the program's own goes: through a pipe, the file manager would die of a
  // broken pipe at its next message once this program has ended.
  process->setProcessChannelMode(QProcess::ForwardedChannels);
  process->setStandardInputFile(QProcess::nullDevice());
  QObject::connect(process, &QProcess::finished, process,
                   [process, ended](int code, QProcess::ExitStatus status) {
                     process->deleteLater();
                     if (status == QProcess::NormalExit && code == 0) {
                       ended(std::nullopt);
                       return;
                     }
                     FolderOpenFailure failure;
                     failure.kind = status == QProcess::NormalExit && code == kXdgNoMethod
                                        ? Kind::NoMethod
                                        : Kind::Failed;
                     failure.exitCode = status == QProcess::NormalExit ? code : -1;
                     ended(failure);
                   });
  QObject::connect(process, &QProcess::errorOccurred, process,
                   [process, ended](QProcess::ProcessError error) {
                     if (error != QProcess::FailedToStart) return;
                     process->deleteLater();
                     ended(FolderOpenFailure{Kind::NoOpener, 0, process->errorString()});
                   });
  process->start();
}
