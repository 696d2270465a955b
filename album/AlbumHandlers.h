#pragma once
// The album tab's handlers. Each works on the main window's controls (the album list, the photo
// list, the two boxes, the status bar) through ControlsOf, on the user-interface thread.

class QWidget;

// Click on the listing button: lists every album of the account, then every album's photos, and
// tells the numbers. The window keeps painting meanwhile and the status bar shows "相册 k/N".
void ListAlbums(QWidget* window);
// Double click on the album list: lists the photos of the current album row only.
void ListAlbumPhotos(QWidget* window);
// Click on the download button: saves the listed photos under the account folder, one folder per
// album, on the download engine's pool; tells the outcome when the last photo is done, then opens
// the folder.
void DownloadPhotos(QWidget* window);
