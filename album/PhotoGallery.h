#pragma once
// The end of every photo download: 相册目录.html (album/AlbumGallery.h) written from the photo rows
// the download took and what became of each. User-interface thread only (it reads the list).

#include <vector>

#include "net/Download.h"
#include "platform/FileSystem.h"
#include "text/Text.h"

class FileRecord;
class ReportList;

// Rows 0 .. outcomes.size() - 1 of the photo list with the outcome of each row's download; the
// page is entered in the record when written.
files::WriteResult WritePhotoGallery(const Text& accountFolder, const Text& qq,
                                     const ReportList& photoList,
                                     const std::vector<DownloadOutcome>& outcomes,
                                     FileRecord& record);
