#pragma once
// The video tab's handlers. Each works on the main window's controls (the video list, the hidden
// title list, the two boxes, the status bar) through ControlsOf, on the user-interface thread.

class QWidget;

// Click on the listing button: lists the articles (title pass), then the players in them (video
// pass).
void ListVideos(QWidget* window);
// Double click on the video list: opens the video window on the current row, modally.
void OpenVideoWindow(QWidget* window);
