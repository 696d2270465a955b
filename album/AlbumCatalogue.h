#pragma once
// The album catalogue taken apart without windows: the two list requests, the album and photo
// entries cut into rows, and the texts the listing and the download show. The handlers
// (album/AlbumHandlers.h) put the rows into the two lists.

#include <string>
#include <string_view>
#include <vector>

#include "text/Text.h"

// Path and query of the album-list request. qq is used exactly as given: nothing is trimmed or
// escaped.
Text AlbumListPath(const Text& qq);
// Path and query of one album's photo list; albumId as the album row holds it.
Text PhotoListPath(const Text& qq, const Text& albumId);

struct AlbumRow {
  Text number;  // "1" for the first album of the listing
  Text name;
  Text cover;
  Text total;  // the count the service states, as text
  Text id;
};

struct PhotoRow {
  Text number;  // "1" for the first photo of its album
  Text name;
  Text album;  // the album name, copied from the album row
  Text uploadTime;
  Text address;
};

// One album entry of the album-list answer, one photo entry of a photo-list answer.
inline constexpr std::string_view kAlbumEntryPattern = "<id>(.*?)</total>";
inline constexpr std::string_view kPhotoEntryPattern = "<pic>(.*?)</uploadtime>";

// The album entries of an album-list answer, in answer order.
std::vector<AlbumRow> CutAlbumRows(const Text& answer);
// The photo entries of a photo-list answer, numbered from 1, each carrying albumName.
std::vector<PhotoRow> CutPhotoRows(const Text& answer, const Text& albumName);

// The listing's messages, as GBK texts.
Text AlbumCountMessage(long long albums, long long photos);  // two CR LF between the sentences
Text NoAlbumMessage();
Text AlbumPhotoCountMessage(long long photos);  // after a double-click: one album's photos

// What the photo download tells at its end: "下载完成", then a line for the photos that were
// already on disk and one for those that could not be saved, with the reason met most often
// (UTF-8, as the download engine gives it).
Text PhotosDoneMessage(int alreadyThere, int failed, const std::string& mostCommonReasonUtf8);
// What a stopped photo download tells: how many photos are in their folders (saved now, and of
// those already there) and how many are not.
Text PhotosStoppedMessage(int saved, int alreadyThere, int notSaved);
