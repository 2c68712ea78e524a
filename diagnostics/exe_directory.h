#pragma once
// The executable's directory without a trailing separator. Start-up fills it before
// the first DebugLog; until then it is empty.
constexpr int kExeDirectorySize = 260;
extern char g_exeDirectory[kExeDirectorySize];
