/*
 * Builds the album gallery page from the photo rows of a download, paired by index with the
 * outcome of each row's download, and writes it through the catalogue. Each row becomes one
 * gallery photo that carries either its file path relative to the catalogue folder or the reason
 * it has none.
 */
#include "album/PhotoGallery.h"

#include "album/AlbumGallery.h"
#include "jobs/Catalogue.h"

files::WriteResult WritePhotoGallery(Catalogue& catalogue, const Text& qq,
                                     const std::vector<PhotoRow>& rows,
                                     const std::vector<DownloadOutcome>& outcomes) {
  // The trailing backslash keeps out sibling folders. For example, folder D:\q\20300 gives the
  // prefix D:\q\20300\, so D:\q\20300\a\b.jpg becomes a\b.jpg, while D:\q\203001\b.jpg does not
  // match.
  const Text prefix = catalogue.Folder() + "\\";
  std::vector<GalleryPhoto> photos;
  photos.reserve(rows.size());
  // Pairing stops at the shorter list, so rows with no outcome are left off the page.
  for (std::size_t row = 0; row < rows.size() && row < outcomes.size(); ++row) {
    GalleryPhoto photo{rows[row].album, rows[row].name, rows[row].uploadTime, {}, {}};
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
