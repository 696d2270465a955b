#pragma once
// Where the program keeps what it caches for itself: the video player's streamed files.

#include <optional>
#include <string>

#include "text/Text.h"

// "video-cache" under the user's cache directory, as a GBK path with backslashes and no trailing
// one; created here. No other program writes in it. Where the cache directory's name has no GBK
// form, a folder of the program's own serves: qzone-downloader under $XDG_RUNTIME_DIR (the
// session's folder, which only its user can enter), or else qzone-downloader-<uid> in the
// temporary folder, which everyone can write into: it is made with mode 0700, and one found there
// that is a symbolic link or not the user's own (someone else may have put it there first) is
// refused. Nothing then, and why (UTF-8) in `whyNot`.
std::optional<Text> ProgramVideoCacheFolder(std::string* whyNot = nullptr);

// Deletes the file at `path`, which lies in `folder` or below it, unless the folder or any folder
// between it and the file is a symbolic link: nothing is ever deleted through a link. (A link that
// is itself the file goes, not what it leads to.) False when nothing was deleted.
bool DeleteCachedFile(const Text& folder, const Text& path);
