#pragma once
// The program's main window, built from its generated form, with short names for the controls the
// tests reach most, for tests and tools that run the handlers on it. A handler returns once the
// job it started has ended, as a user's click would be followed by waiting for the message.

#include <QLineEdit>
#include <QStatusBar>
#include <QString>

#include "album/AlbumModels.h"
#include "app/MainWindow.h"
#include "blog/BlogModels.h"
#include "video/VideoModels.h"
#include "widgets/QtText.h"
#include "widgets/ReportView.h"

class TestMainWindow : public MainWindow {
 public:
  TestMainWindow();

  void SetQq(const QString& qq);
  void SetSaveRoot(const QString& root);

  QLineEdit* qqBox;
  QLineEdit* saveRootBox;
  QStatusBar* statusBar;
  ReportView* blogList;
  ReportView* pictureList;
  BlogModel* blogs;            // what blogList shows
  BlogPictureModel* pictures;  // what pictureList shows
  ReportView* albumList;
  ReportView* photoList;
  AlbumModel* albums;  // what albumList shows
  PhotoModel* photos;  // what photoList shows
  ReportView* videoList;
  ReportView* titleList;
  VideoModel* videos;  // what videoList shows
  TitleModel* titles;  // what titleList shows
};
