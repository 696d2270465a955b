#pragma once
// The four texts the main window hands to the video window. They are program-wide: set when the
// window opens and kept after it closes. User-interface thread only; the program state must exist.

#include "net/Text.h"

Text& VideoAddress();        // column 2 of the chosen video row
Text& VideoTitle();          // column 1 of the chosen video row
Text& VideoAccountFolder();  // AccountFolder when the window was opened
Text& BrowserCacheFolder();  // the folder the window scans; ends in a backslash after a scan
