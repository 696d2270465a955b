#include "support/TestMainWindow.h"

#include <QLineEdit>

namespace {
QWidget* WithControls(QWidget* window) {
  CreateControlsFromTable(window);
  return window;
}
}  // namespace

TestMainWindow::TestMainWindow()
    : controls(*ControlsOf(WithControls(this))),
      qqBox(controls.main.qqBox),
      saveRootBox(controls.main.saveRootBox),
      statusBar(controls.main.statusBar),
      blogList(controls.blog.blogList),
      pictureList(controls.blog.pictureList),
      albumList(controls.album.albumList),
      photoList(controls.album.photoList),
      videoList(controls.video.videoList),
      titleList(controls.video.titleList),
      browser(controls.blog.browserBox) {
  browser->setVisible(false);
}

void TestMainWindow::SetQq(const QString& qq) { qqBox->setText(qq); }

void TestMainWindow::SetSaveRoot(const QString& root) { saveRootBox->setText(root); }
