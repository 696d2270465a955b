#pragma once
// The video tab's handlers. Each works on the main window's controls, found by their design names
// (超级列表框_视频, 超级列表框_日志1, 编辑框1, 保存位置, 状态条1), on the user-interface thread.

class QWidget;

// Click on 查看视频: lists the articles (title pass), then the players in them (video pass).
void ListVideos(QWidget* window);
// Double click on the video list: opens the video window on the current row, modally.
void OpenVideoWindow(QWidget* window);
