#pragma once
// The rules of the video window without windows: the display name of a cached file, the scan of
// the cache folder and the path of the saved copy.

#include <array>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "text/Text.h"

// The kinds of video file a player caches, in the order the scan looks for them.
inline constexpr std::array<std::string_view, 5> kVideoPatterns = {"*.flv", "*.hlv", "*.f4v",
                                                                   "*.3gp", "*.mp4"};

// The extension of a search pattern: "*.flv" gives ".flv".
Text PatternExtension(std::string_view pattern);

// The name a cached file is listed under: the file name less its last 7 bytes (the "[1].flv" a
// cache appends), followed by the pattern's extension. A name of 7 bytes or fewer gives the
// extension alone.
Text DisplayName(const Text& fileName, std::string_view pattern);

struct CachedVideo {
  Text displayName;  // as the window lists it
  Text path;         // the scanned folder (with its trailing backslash) + the file name
};

// Appends a backslash to folder unless it ends in one, then lists the video files of folder and,
// depth first, of its subfolders: within a folder kind by kind in pattern order (letters of any
// case), its own files before those of its subfolders. `enteringFolder` runs as each folder is
// entered (the window lets itself paint there). A folder that does not exist gives nothing.
void ScanCacheFolder(Text& folder, std::vector<CachedVideo>& found,
                     const std::function<void()>& enteringFolder = nullptr);

// AccountFolder + "\视频".
Text VideoFolderOf(const Text& accountFolder);

// The number part of a copy's name: empty when fewer than 2 files are listed, otherwise the
// chosen item's position counted from 1.
Text CopyNumber(int listedCount, int chosen);

// The extension a copy gets: the last 4 bytes of the display name (".flv").
Text CopyExtension(const Text& displayName);
// VideoFolderOf(accountFolder) + "\" + title + number + CopyExtension(displayName);
// nothing when the title would lead out of the video folder (a ".." part, a leading backslash, a
// drive) or cannot be a path here at all.
std::optional<Text> CopyPath(const Text& accountFolder, const Text& title, const Text& number,
                             const Text& displayName);

// The two messages of a save.
Text SavedMessage();  // "下载成功"
// "下载成功", and on a line of its own that the copy's name already held another video and the
// copy was saved as fileName (GBK) instead.
Text SavedAsMessage(const Text& fileName);
Text SaveFailedMessage();  // "下载失败，可能视频未加载完成，请稍后再试"
