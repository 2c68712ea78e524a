#pragma once
// Removes the unfinished file when a signal that ends the program arrives, then
// lets the signal end it with its default action, so the caller sees the usual
// status. A signal ignored when the program starts (nohup, a background job)
// stays ignored.

// Handles SIGHUP, SIGINT, SIGTERM, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2 and SIGXFSZ,
// and SIGPIPE as well when `brokenPipe` is set.
void InstallSignalCleanup(bool brokenPipe);

// The file a signal removes from now on (copied), or nullptr for none. Fits
// COutputWaveFile::TemporaryFileWatcher.
void RemoveOnSignal(const char* path);
