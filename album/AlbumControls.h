#pragma once
// The controls of the album tab that its handlers work on, with the window's own. The main window
// fills this group once from its generated form.

#include "jobs/WindowControls.h"

class ReportList;

struct AlbumControls {
  WindowControls main;
  ReportList* albumList = nullptr;
  ReportList* photoList = nullptr;
};
