#pragma once
// The end of every photo download: 相册目录.html (album/AlbumGallery.h) written from the photo rows
// the download took and what became of each. User-interface thread only (it reads the list).

#include <vector>

#include "net/Download.h"
#include "platform/FileSystem.h"
#include "text/Text.h"

class Catalogue;
class ReportList;

// Rows 0 .. outcomes.size() - 1 of the photo list, in their order, with the outcome of each
// row's download (where its file lies, saved now or kept from before, or why it is not there);
// the page is written and entered through the catalogue.
files::WriteResult WritePhotoGallery(Catalogue& catalogue, const Text& qq,
                                     const ReportList& photoList,
                                     const std::vector<DownloadOutcome>& outcomes);
