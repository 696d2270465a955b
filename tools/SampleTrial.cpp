/*
 * Turns the sample space's base address into the offline-trial note and shows it in the main
 * window's status bar, with the accounts to try as its tip.
 */
#include "tools/SampleTrial.h"

#include <QLabel>

#include "app/MainWindow.h"

QString SampleSpaceNote(const std::string& baseUrl) {
  QString where = QString::fromStdString(baseUrl);
  where.remove(QStringLiteral("http://"));
  return QStringLiteral("示例空间 %1（离线试用）").arg(where);
}

void ShowSampleSpaceNote(MainWindow& mainWindow, const std::string& baseUrl) {
  QLabel* panel = mainWindow.CreditPanel(2);
  // When CreditPanel gives no panel, nothing is shown.
  if (!panel) return;
  panel->setText(SampleSpaceNote(baseUrl));
  panel->setToolTip(QStringLiteral("可试的QQ号：") + QString::fromUtf8(kSampleAccounts));
}
