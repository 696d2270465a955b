#pragma once
// Where the photo download puts a photo: AccountFolder\album name\photo name + running number +
// ".jpg" (IMG_0001 with number 3 gives IMG_00013.jpg). Album and photo names come from the
// network: each must stay one name inside the account folder, or the photo gets no path.

#include <optional>

#include "text/Text.h"

// AccountFolder\album name; nothing when the album name is not a single safe name.
std::optional<Text> AlbumFolderPath(const Text& accountFolder, const Text& albumName);
// The photo file's path; nothing when the album name or the file name (photo name + number +
// ".jpg") is not a single safe name.
std::optional<Text> PhotoFilePath(const Text& accountFolder, const Text& albumName,
                                  const Text& photoName, const Text& number);
