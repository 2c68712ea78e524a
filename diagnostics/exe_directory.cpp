/*
 * Keeps the executable's directory and matches it byte for byte against the build's install path.
 */
#include "diagnostics/exe_directory.h"

#include <cstring>

char g_exeDirectory[kExeDirectorySize] = "";

bool ExeDirectoryIsInstallBin() { return std::strcmp(g_exeDirectory, TINKERTONE_INSTALL_BINDIR) == 0; }
