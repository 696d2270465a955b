#pragma once
// The controls of the album tab that its handlers work on, with the window's own, and the models
// its lists show. The main window fills this group once.

#include "album/AlbumModels.h"
#include "widgets/WindowControls.h"

class ReportView;

struct AlbumControls {
  WindowControls main;
  ReportView* albumList = nullptr;
  ReportView* photoList = nullptr;
  AlbumModel* albums = nullptr;  // what albumList shows
  PhotoModel* photos = nullptr;  // what photoList shows
};
