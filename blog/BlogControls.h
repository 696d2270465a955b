#pragma once
// The controls of the blog tab that its handlers work on, with the window's own, and the models
// its lists show. The main window fills this group once.

#include "blog/BlogModels.h"
#include "jobs/WindowControls.h"

class ReportView;

struct BlogControls {
  WindowControls main;
  ReportView* blogList = nullptr;        // one row per article, with its check mark
  ReportView* pictureList = nullptr;     // hidden: the pictures of the last download
  BlogModel* blogs = nullptr;            // what blogList shows
  BlogPictureModel* pictures = nullptr;  // what pictureList shows
};
