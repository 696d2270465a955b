#pragma once
// The program-wide state, created once at start-up before any window exists and freed once at the
// end, after the windows are gone: the parse state every listing shares (text/ParseState.h),
// the download engine (net/Engine.h) and the document reader (widgets/HtmlDocumentAccessor.h). Each
// is declared by the part that uses it; the state only makes them and puts them in force for the
// run.

// Creates the state and puts it in force. User-interface thread only.
void CreateProgramState();
// Frees it, the document reader last.
void FreeProgramState();
