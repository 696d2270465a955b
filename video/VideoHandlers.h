#pragma once
// The video tab's handlers. Each works on the tab's controls, on the user-interface thread.

#include "video/VideoControls.h"

// Click on the listing button: lists the articles (title pass), then the players in them (video
// pass).
void ListVideos(const VideoControls& c);
// Double click on the video list: opens the video window on the current row, modally.
void OpenVideoWindow(const VideoControls& c);
