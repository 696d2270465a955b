/*
 * Applies the video window's rules without any window. Display names come from cache file names by
 * byte arithmetic. The scan walks the cache folder recursively and appends a CachedVideo for each
 * video file. A saved copy's path is joined under the account's video folder through
 * files::SafeJoin, which can refuse it.
 */
#include "video/CacheScan.h"

#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "text/Conversions.h"

namespace {
// "[1].flv": the part of a cache file name that the display name drops.
constexpr int kCacheSuffixBytes = 7;
constexpr int kExtensionBytes = 4;
}  // namespace

Text PatternExtension(std::string_view pattern) {
  return pattern.starts_with("*") ? Text(pattern.substr(1)) : Text(pattern);
}

Text DisplayName(const Text& fileName, std::string_view pattern) {
  // Worked case: "clip[1].mp4" (11 bytes) keeps its first 4 bytes, "clip", and the pattern "*.mp4"
  // adds ".mp4".
  return LeftText(fileName, TextLength(fileName) - kCacheSuffixBytes) + PatternExtension(pattern);
}

void ScanCacheFolder(Text& folder, std::vector<CachedVideo>& found,
                     const std::function<void()>& enteringFolder) {
  if (enteringFolder) enteringFolder();
  // folder is changed in place, so the caller sees the backslash too; with it, entry names can be
  // appended directly.
  if (RightText(folder, 1) != "\\") folder += "\\";
  for (std::string_view pattern : kVideoPatterns) {
    for (const files::FoundEntry& entry : files::FindEntries(folder, Text(pattern))) {
      if (entry.isFolder) continue;
      found.push_back({DisplayName(entry.name, pattern), folder + entry.name});
    }
  }
  // A second listing of every entry finds the subfolders; skipping "." and ".." keeps the
  // recursion from revisiting the same folder forever.
  for (const files::FoundEntry& entry : files::FindEntries(folder, "*.*")) {
    if (!entry.isFolder || entry.name == "." || entry.name == "..") continue;
    Text sub = folder + entry.name;
    ScanCacheFolder(sub, found, enteringFolder);
  }
}

Text VideoFolderOf(const Text& accountFolder) { return accountFolder + ToGbk("\\视频"); }

Text CopyNumber(int listedCount, int chosen) {
  // With 3 files listed and the second chosen (index 1), the number is "2". With one file it is
  // empty, so the copy is just title + extension.
  return listedCount < 2 ? Text() : NumberToText(chosen + 1);
}

Text CopyExtension(const Text& displayName) { return RightText(displayName, kExtensionBytes); }

std::optional<Text> CopyPath(const Text& accountFolder, const Text& title, const Text& number,
                             const Text& displayName) {
  // The title comes from the network: it may name a subfolder (which then has to exist), never a
  // place outside the video folder.
  return files::SafeJoin(VideoFolderOf(accountFolder), title + number + CopyExtension(displayName));
}

Text SavedMessage() { return ToGbk("下载成功"); }

Text SavedAsMessage(const Text& fileName) {
  return SavedMessage() + ToGbk("\n视频目录中原来的文件名已是另一个视频，这个视频另存为“") +
         fileName + ToGbk("”");
}

Text SaveFailedMessage() { return ToGbk("下载失败，可能视频未加载完成，请稍后再试"); }
