#include "support/TestMainWindow.h"

#include "widgets/JobRunner.h"

TestMainWindow::TestMainWindow()
    : qqBox(Controls().qqBox),
      saveRootBox(Controls().saveRootBox),
      statusBar(Controls().statusBar),
      blogList(Blog().blogList),
      pictureList(Blog().pictureList),
      albumList(Albums().albumList),
      photoList(Albums().photoList),
      albums(Albums().albums),
      photos(Albums().photos),
      videoList(Videos().videoList),
      titleList(Videos().titleList),
      videos(Videos().videos),
      titles(Videos().titles),
      browser(Blog().browserBox) {
  Runner().SetRunsToEnd(true);
}

void TestMainWindow::SetQq(const QString& qq) { qqBox->setText(qq); }

void TestMainWindow::SetSaveRoot(const QString& root) { saveRootBox->setText(root); }
