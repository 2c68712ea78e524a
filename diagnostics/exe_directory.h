#pragma once
// The executable's directory without a trailing separator. Start-up fills it before
// the first DebugLog; until then it is empty.
constexpr int kExeDirectorySize = 260;
extern char g_exeDirectory[kExeDirectorySize];

// True when g_exeDirectory is the bin directory the program is installed into
// (CMAKE_INSTALL_FULL_BINDIR, e.g. /usr/bin): a place that is not the user's to write.
bool ExeDirectoryIsInstallBin();
