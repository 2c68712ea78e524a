// The program takes its own options off the command line and hands over to the
// window layer, which checks for a desktop session, starts the application object
// and returns its exit status.
#include <cstdio>
#include <string>

#include "app/audio_options.h"
#include "app/quillet_app.h"
#include "platform/ui/win_app.h"

int main(int argc, char** argv) {
  std::string error;
  if (!TakeCommandLineOptions(&argc, argv, &g_commandLineAudio, &error)) {
    std::fprintf(stderr, "tinkertone: %s\n", error.c_str());
    return 2;
  }
  return WinAppMain(argc, argv);
}
