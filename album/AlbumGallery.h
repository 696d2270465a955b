#pragma once
// The album gallery 相册目录.html that every photo download writes into the account folder: every
// album of the download with its photos as thumbnails (the saved files, scaled by the browser and
// loaded lazily), each with its name and upload time and linking to its file, so the archive can
// be browsed offline by album and time as 目录.html browses the articles. A photo that is not on
// disk is listed without a thumbnail, with why. Pure: UTF-8 HTML from the rows.

#include <string>
#include <string_view>
#include <vector>

#include "text/Text.h"

// One photo row of the download.
struct GalleryPhoto {
  Text album;       // the album name (GBK), which is also its folder's
  Text name;        // the photo name
  Text uploadTime;  // 上传时间, as listed
  Text file;  // where it lies below the account folder ("旅行\IMG_00011.jpg"); empty: not on disk
  std::string whyMissing;  // UTF-8, for a photo not on disk
};

// 相册目录.html (GBK), and its path in the account folder.
Text AlbumGalleryName();
Text AlbumGalleryPath(const Text& accountFolder);

// The page, UTF-8 with its charset declared. Albums in the order their first photo comes; two
// albums of one name share one folder and so one section.
std::string BuildAlbumGallery(const Text& qq, const std::vector<GalleryPhoto>& photos);

// A path below the account folder (GBK, backslashes) as a link relative to the gallery: the
// parts in UTF-8, joined by "/", every byte but letters, digits, "-._~" and those of non-ASCII
// characters percent-escaped, so blanks, '#', '?', '%' and quotes reach the file. Empty when the
// path is not GBK.
std::string GalleryLink(const Text& relativePath);

