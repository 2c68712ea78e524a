// The program reads its command line before the window layer exists, so --help,
// --version and a bad option answer without a display; then it runs headless or
// hands over to the window layer, which checks for a desktop session, starts the
// application object and returns its exit status. Qt sees none of the arguments.
#include <cstdio>
#include <string>

#include "app/command_line.h"
#include "app/headless.h"
#include "app/quillet_app.h"
#include "platform/ui/win_app.h"

int main(int argc, char** argv) {
  std::string error;
  if (!ParseCommandLine(argc, argv, &g_commandLine, &error)) {
    std::fprintf(stderr, "tinkertone: %s\n", error.c_str());
    return 2;
  }
  if (g_commandLine.help) {
    std::fputs(CommandLineHelp().c_str(), stdout);
    return 0;
  }
  if (g_commandLine.version) {
    std::printf("tinkertone %s\n", TINKERTONE_VERSION);
    return 0;
  }
  if (g_commandLine.headless) return RunHeadless(g_commandLine);
  char* qtArguments[] = {argv[0], nullptr};
  return WinAppMain(1, qtArguments, "--headless runs it without a window, as a sound module under JACK");
}
