/*
 * Builds the two table models, each given its column captions and an accessor that maps a column
 * index to a reference into the row.
 */
#include "album/AlbumModels.h"

std::unique_ptr<AlbumModel> MakeAlbumModel() {
  return std::make_unique<AlbumModel>(
      QStringList{"编号", "相册名", "封面地址", "数量", "相册ID"},
      [](const AlbumRow& r, int column) -> const Text& {
        // Any column other than 0 to 3, out-of-range ones included, reads the last field; the
        // returned reference lives only as long as the row.
        switch (column) {
          case 0: return r.number;
          case 1: return r.name;
          case 2: return r.cover;
          case 3: return r.total;
          default: return r.id;
        }
      });
}

std::unique_ptr<PhotoModel> MakePhotoModel() {
  return std::make_unique<PhotoModel>(
      QStringList{"编号", "相片名", "相册名", "上传时间", "相片地址"},
      [](const PhotoRow& r, int column) -> const Text& {
        switch (column) {
          case 0: return r.number;
          case 1: return r.name;
          case 2: return r.album;
          case 3: return r.uploadTime;
          default: return r.address;
        }
      });
}
