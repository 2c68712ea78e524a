// The program hands over to the window layer, which checks for a desktop session,
// starts the application object and returns its exit status.
#include "platform/ui/win_app.h"

int main(int argc, char** argv) { return WinAppMain(argc, argv); }
