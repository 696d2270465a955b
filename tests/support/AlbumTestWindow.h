#pragma once
// A window holding the controls the album handlers work on, under their design names, for tests
// and the benchmark that run the handlers without the whole main window.

#include <QLineEdit>
#include <QStatusBar>
#include <QWidget>

#include "platform/ReportList.h"

class AlbumTestWindow : public QWidget {
 public:
  AlbumTestWindow() {
    qqBox = new QLineEdit(this);
    qqBox->setObjectName(QStringLiteral("编辑框1"));
    saveRootBox = new QLineEdit(this);
    saveRootBox->setObjectName(QStringLiteral("保存位置"));
    albumList = new ReportList(this);
    albumList->setObjectName(QStringLiteral("超级列表框_相册"));
    albumList->SetColumns({"编号", "相册名", "封面地址", "数量", "相册ID"}, {40, 150, 150, 50, 190});
    photoList = new ReportList(this);
    photoList->setObjectName(QStringLiteral("超级列表框_相片"));
    photoList->SetColumns({"编号", "相片名", "相册名", "上传时间", "相片地址"}, {40, 150, 150, 100, 140});
    statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("状态条1"));
  }

  void SetQq(const QString& qq) { qqBox->setText(qq); }
  void SetSaveRoot(const QString& root) { saveRootBox->setText(root); }

  QLineEdit* qqBox;
  QLineEdit* saveRootBox;
  ReportList* albumList;
  ReportList* photoList;
  QStatusBar* statusBar;
};
