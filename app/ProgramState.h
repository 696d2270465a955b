#pragma once
// The program-wide state, created once at start-up before any window exists and freed once at the
// end, after the windows are gone: the download engine (net/Engine.h), declared by net/; the state
// only makes it and puts it in force for the run.

// Creates the state and puts it in force. User-interface thread only.
void CreateProgramState();
// Frees it: the engine stops and waits for what it still runs.
void FreeProgramState();
