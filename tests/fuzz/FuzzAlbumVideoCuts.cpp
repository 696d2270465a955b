// The album, photo, title-list and player answers as any bytes, and the names made from them:
// no crash, and every path made from a name of the network stays below the account folder.
#include <filesystem>

#include "FuzzInput.h"
#include "album/AlbumCatalogue.h"
#include "album/PhotoPaths.h"
#include "platform/FileSystem.h"
#include "video/CacheScan.h"
#include "video/VideoDiscovery.h"

namespace {

const Text kAccount = "/tmp/qz-fuzz\\dl12345";

void StaysBelowTheAccount(const std::optional<Text>& path) {
  if (!path) return;
  const auto native = files::NativePath(*path);
  FUZZ_CHECK(native.has_value());
  const auto rel = native->lexically_relative(*files::NativePath(kAccount));
  FUZZ_CHECK(!rel.empty());
  for (const auto& part : rel) FUZZ_CHECK(part != ".." && part != "." && !part.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parts = SplitFuzzInput(data, size, 2);
  const Text answer = AsText(parts[0]);
  const Text name = AsText(parts[1]);

  for (const AlbumRow& album : CutAlbumRows(answer)) {
    StaysBelowTheAccount(AlbumFolderPath(kAccount, album.name));
    for (const PhotoRow& photo : CutPhotoRows(answer, album.name))
      StaysBelowTheAccount(PhotoFilePath(kAccount, photo.album, photo.name, photo.number));
  }
  StaysBelowTheAccount(PhotoFilePath(kAccount, name, name, "1"));

  for (const TitleRow& row : CutTitleRows(answer, 2)) {
    FUZZ_CHECK(RemoveSpaces(row.title) == row.title);
    StaysBelowTheAccount(CopyPath(kAccount, row.title, "1", DisplayName(row.title, "*.flv")));
  }
  CutVideoAddresses(answer);
  for (const char* pattern : {"*.flv", "*.mp4"}) {
    const Text shown = DisplayName(name, pattern);
    FUZZ_CHECK(shown.size() >= 4);
    StaysBelowTheAccount(CopyPath(kAccount, name, CopyNumber(3, 1), shown));
  }
  return 0;
}
