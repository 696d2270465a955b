#include "album/PhotoPaths.h"

#include "platform/FileSystem.h"
#include "text/Conversions.h"

namespace {

// One name: SafeJoin would take "a\b" as two parts and reach a folder nobody created.
// FindText steps over double-byte characters, whose second byte may be 5C.
bool IsSingleName(const Text& name) { return FindText(name, "\\") < 0; }

}  // namespace

std::optional<Text> AlbumFolderPath(const Text& accountFolder, const Text& albumName) {
  if (!IsSingleName(albumName)) return std::nullopt;
  return files::SafeJoin(accountFolder, albumName);
}

std::optional<Text> PhotoFilePath(const Text& accountFolder, const Text& albumName,
                                  const Text& photoName, const Text& number) {
  const Text fileName = JoinTexts({photoName, number, ".jpg"});
  if (!IsSingleName(albumName) || !IsSingleName(fileName)) return std::nullopt;
  return files::SafeJoin(accountFolder, JoinTexts({albumName, "\\", fileName}));
}
