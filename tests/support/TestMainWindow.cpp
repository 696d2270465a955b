/*
 * Builds the test window on the program's main window and copies each control and model pointer
 * out of its sections once, at construction. It also sets the job runner to run every job to its
 * end. SetQq and SetSaveRoot only fill the two text boxes.
 */
#include "support/TestMainWindow.h"

#include "widgets/JobRunner.h"

TestMainWindow::TestMainWindow()
    : qqBox(Controls().qqBox),
      saveRootBox(Controls().saveRootBox),
      statusBar(Controls().statusBar),
      blogList(Blog().blogList),
      pictureList(Blog().pictureList),
      blogs(Blog().blogs),
      pictures(Blog().pictures),
      albumList(Albums().albumList),
      photoList(Albums().photoList),
      albums(Albums().albums),
      photos(Albums().photos),
      videoList(Videos().videoList),
      titleList(Videos().titleList),
      videos(Videos().videos),
      titles(Videos().titles) {
  // Set before any test calls a handler, since the tests read the job's last message as soon as
  // the handler returns.
  Runner().SetRunsToEnd(true);
}

void TestMainWindow::SetQq(const QString& qq) { qqBox->setText(qq); }

void TestMainWindow::SetSaveRoot(const QString& root) { saveRootBox->setText(root); }
