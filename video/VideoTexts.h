#pragma once
// The four texts the main window hands to the video window. They are program-wide, kept by the
// program state (app/ProgramState.h): set when the window opens and kept after it closes.
// User-interface thread only.

#include <memory>

#include "text/ProgramWide.h"
#include "text/Text.h"

struct VideoTexts {
  Text VideoAddress;        // column 2 of the chosen video row
  Text VideoTitle;          // column 1 of the chosen video row
  Text VideoAccountFolder;  // AccountFolder when the window was opened
  Text BrowserCacheFolder;  // the folder the window scans; ends in a backslash after a scan
};

template <>
std::unique_ptr<VideoTexts> MakeProgramWide<VideoTexts>();

inline Text& VideoAddress() { return ProgramWide<VideoTexts>().VideoAddress; }
inline Text& VideoTitle() { return ProgramWide<VideoTexts>().VideoTitle; }
inline Text& VideoAccountFolder() { return ProgramWide<VideoTexts>().VideoAccountFolder; }
inline Text& BrowserCacheFolder() { return ProgramWide<VideoTexts>().BrowserCacheFolder; }
