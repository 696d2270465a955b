#pragma once
// The end of every photo download: 相册目录.html (album/AlbumGallery.h) written from the photo rows
// the download took and what became of each.

#include <vector>

#include "album/AlbumCatalogue.h"
#include "net/Download.h"
#include "platform/FileSystem.h"
#include "text/Text.h"

class Catalogue;

// The rows in their order with the outcome of each row's download (where its file lies, saved now
// or kept from before, or why it is not there); the page is written and entered through the
// catalogue.
files::WriteResult WritePhotoGallery(Catalogue& catalogue, const Text& qq,
                                     const std::vector<PhotoRow>& rows,
                                     const std::vector<DownloadOutcome>& outcomes);
