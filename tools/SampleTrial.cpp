#include "tools/SampleTrial.h"

#include "platform/DesignNames.h"

#include <QLabel>
#include <QWidget>

QString SampleSpaceNote(const std::string& baseUrl) {
  QString where = QString::fromStdString(baseUrl);
  where.remove(QStringLiteral("http://"));
  return QStringLiteral("示例空间 %1（离线试用）").arg(where);
}

void ShowSampleSpaceNote(QWidget* mainWindow, const std::string& baseUrl) {
  if (!mainWindow) return;
  auto* panel = mainWindow->findChild<QLabel*>(QString::fromUtf8(design::kStatusPanel2));
  if (!panel) return;
  panel->setText(SampleSpaceNote(baseUrl));
  panel->setToolTip(QStringLiteral("可试的QQ号：") + QString::fromUtf8(kSampleAccounts));
}
