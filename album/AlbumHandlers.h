#pragma once
// The album tab's handlers. Each works on the tab's controls, on the user-interface thread.

#include "album/AlbumControls.h"

// Click on the listing button: lists every album of the account, then every album's photos, and
// tells the numbers. The window keeps painting meanwhile and the status bar shows "相册 k/N".
void ListAlbums(const AlbumControls& c);
// Double click on the album list: lists the photos of the current album row only.
void ListAlbumPhotos(const AlbumControls& c);
// Click on the download button: saves the listed photos under the account folder, one folder per
// album, on the download engine's pool; tells the outcome when the last photo is done, then opens
// the folder.
void DownloadPhotos(const AlbumControls& c);
