#pragma once
// The video tab's handlers. Each works on the tab's controls, on the user-interface thread; both
// do nothing while a job of the window runs.

#include "video/VideoControls.h"

// Click on the listing button: lists the articles (title pass), then the players in them (video
// pass), and tells the number of videos. The window keeps working meanwhile and the status bar
// shows "查找视频 k/N".
void ListVideos(const VideoControls& c);
// Double click on the video list: opens the video window on the current row, modally, with the
// row's title and address, the account folder and the program's cache folder.
void OpenVideoWindow(const VideoControls& c);
