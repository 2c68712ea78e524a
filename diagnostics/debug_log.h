#pragma once
// The developer's log: each call appends the formatted text to "debug.log" and sends
// it to the debugger output (standard error here). The log lies in the executable's
// directory, except when the program runs from its installed bin directory: then it
// is $XDG_STATE_HOME/<application id>/debug.log (by default under ~/.local/state),
// whose directories are made as needed. A log that cannot be opened is passed over
// in silence.
void DebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
