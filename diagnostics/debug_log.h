#pragma once
// The developer's log: each call appends the formatted text to "debug.log" in the
// executable's directory and sends it to the debugger output (standard error here).
// A log that cannot be opened is passed over in silence.
void DebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
