#pragma once
// The controls of the video tab that its handlers work on, with the window's own. The main window
// fills this group once from its generated form.

#include "jobs/WindowControls.h"

class ReportList;

struct VideoControls {
  WindowControls main;
  ReportList* videoList = nullptr;
  ReportList* titleList = nullptr;  // the working list of the articles searched for videos
};
