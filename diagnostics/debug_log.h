#pragma once
// The developer's log: each call appends the formatted text to "debug.log" and sends
// it to the debugger output (standard error here). The log lies in the executable's
// directory, except when the program runs from its installed bin directory: then it
// is $XDG_STATE_HOME/<application id>/debug.log (by default under ~/.local/state),
// whose directories are made as needed. A log that cannot be opened is passed over
// in silence, and so is anything at its path but a regular file (or a link to one):
// a FIFO, a device or a link to one is never opened, so it can neither hang the
// caller nor be written to. Safe on any thread but a real-time one.
void DebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The same, but only into the file: for lines that are of no use on a terminal
// (start-up's separator).
void DebugLogFileOnly(const char* format, ...) __attribute__((format(printf, 1, 2)));
