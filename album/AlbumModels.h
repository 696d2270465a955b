#pragma once
// The album tab's two lists as data: the album rows and the photo rows of the listings, with the
// columns and captions of the window design. User-interface thread only.

#include <memory>

#include "album/AlbumCatalogue.h"
#include "widgets/RowTableModel.h"

using AlbumModel = RowTableModel<AlbumRow>;
using PhotoModel = RowTableModel<PhotoRow>;

std::unique_ptr<AlbumModel> MakeAlbumModel();
std::unique_ptr<PhotoModel> MakePhotoModel();
