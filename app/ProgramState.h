#pragma once
// The program-wide state shared by the handlers, all on the user-interface thread.

#include "net/ParseState.h"
#include "net/Text.h"

// ParseBuffer, Pattern and MatchList come from ParseState; creating the state installs them as
// the ones every scan uses.
struct ProgramState : ParseState {
  int PhotoTotal = 0;  // photo rows listed for the photo download
  Text VideoAddress;
  Text VideoTitle;
  Text VideoAccountFolder;
  Text BrowserCacheFolder;
};

// Creates the shared objects (the parse state and the document reader of
// platform/HtmlDocumentAccessor.h); called once at start-up before any window exists.
void CreateProgramState();
// Frees them, the document reader last; runs once at the end, after the windows are gone.
void FreeProgramState();
// The state between CreateProgramState and FreeProgramState.
ProgramState& Program();
bool ProgramStateExists();
