#pragma once
// Handlers of the main window whose jobs are not written yet. Each works on the main window's
// controls, found by their design names, on the user-interface thread.

class QWidget;

// Click on 查看视频.
void ListVideos(QWidget* window);
// Double click on the video list.
void OpenVideoWindow(QWidget* window);
