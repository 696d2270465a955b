// Filled in by the album and video work; until then the buttons do nothing.
#include "app/PendingHandlers.h"

void ListAlbums(QWidget*) {}
void ListAlbumPhotos(QWidget*) {}
void DownloadPhotos(QWidget*) {}
void ListVideos(QWidget*) {}
void OpenVideoWindow(QWidget*) {}
