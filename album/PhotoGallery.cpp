#include "album/PhotoGallery.h"

#include "album/AlbumGallery.h"
#include "jobs/FileRecord.h"
#include "widgets/ReportList.h"

files::WriteResult WritePhotoGallery(const Text& accountFolder, const Text& qq,
                                     const ReportList& photoList,
                                     const std::vector<DownloadOutcome>& outcomes,
                                     FileRecord& record) {
  const Text prefix = accountFolder + "\\";
  std::vector<GalleryPhoto> photos;
  photos.reserve(outcomes.size());
  for (std::size_t row = 0; row < outcomes.size(); ++row) {
    const int r = static_cast<int>(row);
    GalleryPhoto photo{photoList.Cell(r, 2), photoList.Cell(r, 1), photoList.Cell(r, 3), {}, {}};
    const DownloadOutcome& outcome = outcomes[row];
    // The file the row's own download put in place, or found there from the same address.
    if (outcome.Ok() && outcome.savedPath.starts_with(prefix) && files::FactsOf(outcome.savedPath))
      photo.file = outcome.savedPath.substr(prefix.size());
    else
      photo.whyMissing = outcome.Ok() ? "文件不在相册目录中" : outcome.reason;
    photos.push_back(std::move(photo));
  }
  const Text path = AlbumGalleryPath(accountFolder);
  const std::string page = BuildAlbumGallery(qq, photos);
  const files::WriteResult written = files::WriteFileChecked(path, page);
  if (written) record.EnterWritten(path, Text(), page);
  return written;
}
