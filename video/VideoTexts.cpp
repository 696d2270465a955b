#include "video/VideoTexts.h"

// The one place the video subsystem reaches into the program state.
#include "app/ProgramState.h"

Text& VideoAddress() { return Program().VideoAddress; }
Text& VideoTitle() { return Program().VideoTitle; }
Text& VideoAccountFolder() { return Program().VideoAccountFolder; }
Text& BrowserCacheFolder() { return Program().BrowserCacheFolder; }
