#include "diagnostics/exe_directory.h"

char g_exeDirectory[kExeDirectorySize] = "";
