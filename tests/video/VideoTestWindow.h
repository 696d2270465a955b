#pragma once
// A window holding the controls the video handlers work on, under their design names, for tests
// that run the handlers without the whole main window.

#include <QLineEdit>
#include <QStatusBar>
#include <QWidget>

#include "platform/ReportList.h"

class VideoTestWindow : public QWidget {
 public:
  VideoTestWindow() {
    qqBox = new QLineEdit(this);
    qqBox->setObjectName(QStringLiteral("编辑框1"));
    saveRootBox = new QLineEdit(this);
    saveRootBox->setObjectName(QStringLiteral("保存位置"));
    videoList = new ReportList(this);
    videoList->setObjectName(QStringLiteral("超级列表框_视频"));
    videoList->SetColumns({"编号", "视频标题", "视频地址"}, {40, 190, 350});
    titleList = new ReportList(this);
    titleList->setObjectName(QStringLiteral("超级列表框_日志1"));
    titleList->SetColumns({"编号", "日志标题", "日志分类", "日志ID"}, {40, 190, 110, 100});
    statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("状态条1"));
  }

  QLineEdit* qqBox;
  QLineEdit* saveRootBox;
  ReportList* videoList;
  ReportList* titleList;
  QStatusBar* statusBar;
};
