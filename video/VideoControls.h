#pragma once
// The controls of the video tab that its handlers work on, with the window's own, and the models
// its lists show. The main window fills this group once.

#include "jobs/WindowControls.h"
#include "video/VideoModels.h"

class ReportView;

struct VideoControls {
  WindowControls main;
  ReportView* videoList = nullptr;
  ReportView* titleList = nullptr;  // the working list of the articles searched for videos
  VideoModel* videos = nullptr;     // what videoList shows
  TitleModel* titles = nullptr;     // what titleList shows
};
