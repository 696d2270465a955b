#include "support/HeadlessChromium.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>

namespace {

// Runs Chromium on `url` with `extra` switches; its standard output, or nothing when it did not
// end well within a minute.
std::optional<QByteArray> Run(const QUrl& url, QSize window, const QStringList& extra) {
  const QString program = ChromiumProgram();
  QTemporaryDir profile;
  if (program.isEmpty() || !profile.isValid()) return std::nullopt;
  QStringList arguments = {
      QStringLiteral("--headless"),
      QStringLiteral("--no-sandbox"),
      QStringLiteral("--disable-gpu"),
      QStringLiteral("--disable-quic"),
      QStringLiteral("--no-first-run"),
      QStringLiteral("--disable-background-networking"),
      QStringLiteral("--disable-component-update"),
      QStringLiteral("--disable-sync"),
      QStringLiteral("--disable-dev-shm-usage"),
      QStringLiteral("--hide-scrollbars"),
      QStringLiteral("--user-data-dir=") + profile.path(),
      QStringLiteral("--window-size=%1,%2").arg(window.width()).arg(window.height())};
  arguments << extra << url.toString(QUrl::FullyEncoded);
  QProcess chromium;
  chromium.setProcessChannelMode(QProcess::SeparateChannels);
  chromium.start(program, arguments);
  if (!chromium.waitForFinished(60000)) {
    chromium.kill();
    chromium.waitForFinished();
    return std::nullopt;
  }
  if (chromium.exitStatus() != QProcess::NormalExit || chromium.exitCode() != 0)
    return std::nullopt;
  return chromium.readAllStandardOutput();
}

}  // namespace

QString ChromiumProgram() {
  if (QFileInfo(QStringLiteral("/usr/bin/chromium")).isExecutable())
    return QStringLiteral("/usr/bin/chromium");
  return QStandardPaths::findExecutable(QStringLiteral("chromium"));
}

QString ChromiumDumpDom(const QUrl& url, int budgetMs, QSize window) {
  const auto out =
      Run(url, window,
          {QStringLiteral("--virtual-time-budget=%1").arg(budgetMs), QStringLiteral("--dump-dom")});
  return out ? QString::fromUtf8(*out) : QString();
}

bool ChromiumScreenshot(const QUrl& url, const QString& png, QSize window) {
  QFile::remove(png);
  const auto out =
      Run(url, window,
          {QStringLiteral("--virtual-time-budget=3000"), QStringLiteral("--screenshot=") + png});
  return out && QFileInfo(png).size() > 0;
}
