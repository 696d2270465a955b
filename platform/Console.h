#pragma once
// What a program run from a terminal, cron or a timer needs of the system: whether an output is a
// terminal, and the stop signals (SIGINT, SIGTERM) turned into bytes on a pipe, so that the event
// loop reads them and nothing but a write happens inside the signal handler.

// Whether the file descriptor is a terminal.
bool IsTerminal(int fd);

// From now on SIGINT and SIGTERM each write their number (one byte) to a pipe instead of ending
// the process; the pipe's reading end (non-blocking), or -1 when it cannot be made. Once only.
int CatchStopSignals();
// The next signal number waiting on that pipe, 0 when none waits.
int TakeStopSignal(int fd);
