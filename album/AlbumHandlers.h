#pragma once
// The album tab's handlers. Each works on the main window's controls, found by their design names
// (超级列表框_相册, 超级列表框_相片, 编辑框1, 保存位置, 状态条1), on the user-interface thread.

class QWidget;

// Click on 查看相册: lists every album of the account, then every album's photos, and tells the
// numbers. The window keeps painting meanwhile and the status bar shows "相册 k/N".
void ListAlbums(QWidget* window);
// Double click on the album list: lists the photos of the current album row only.
void ListAlbumPhotos(QWidget* window);
// Click on 下载1: saves the listed photos under the account folder, one folder per album, on the
// download engine's pool; tells the outcome when the last photo is done, then opens the folder.
void DownloadPhotos(QWidget* window);
