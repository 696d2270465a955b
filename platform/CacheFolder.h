#pragma once
// Where the program keeps what it caches for itself: the video player's streamed files.

#include "text/Text.h"

// "video-cache" under the user's cache directory, as a GBK path with backslashes and no trailing
// one; created here. No other program writes in it. Where the cache directory's name has no GBK
// form, a folder of the program's own under the temporary folder serves.
Text ProgramVideoCacheFolder();
