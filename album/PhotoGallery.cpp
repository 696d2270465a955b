#include "album/PhotoGallery.h"

#include "album/AlbumGallery.h"
#include "jobs/Catalogue.h"
#include "widgets/ReportList.h"

files::WriteResult WritePhotoGallery(Catalogue& catalogue, const Text& qq,
                                     const ReportList& photoList,
                                     const std::vector<DownloadOutcome>& outcomes) {
  const Text prefix = catalogue.Folder() + "\\";
  std::vector<GalleryPhoto> photos;
  photos.reserve(outcomes.size());
  for (std::size_t row = 0; row < outcomes.size(); ++row) {
    const int r = static_cast<int>(row);
    GalleryPhoto photo{photoList.Cell(r, 2), photoList.Cell(r, 1), photoList.Cell(r, 3), {}, {}};
    const DownloadOutcome& outcome = outcomes[row];
    // The row's file, saved now or kept from an earlier run, wherever it lies.
    if (outcome.Ok() && outcome.savedPath.starts_with(prefix) && files::FactsOf(outcome.savedPath))
      photo.file = outcome.savedPath.substr(prefix.size());
    else
      photo.whyMissing = outcome.Ok() ? "文件不在相册目录中" : outcome.reason;
    photos.push_back(std::move(photo));
  }
  const Text path = AlbumGalleryPath(catalogue.Folder());
  return catalogue.Write(path, BuildAlbumGallery(qq, photos), {Text(), kinds::kGallery, {}, {}, {}});
}
