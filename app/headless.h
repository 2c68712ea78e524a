#pragma once
// The program without its panel: a sound module that MIDI plays through JACK.
#include "app/command_line.h"

// Needs a running JACK server (without one it says so and returns 1). Opens the
// JACK client as the settings say, gives the engine the panel's starting state
// without its start-up tone, starts the sound at once and plays MIDI until SIGINT
// or SIGTERM; then stops the sound, closes the client and returns 0. Returns 1 when
// the sound ends by itself (the server went away). Creates no window and no Qt
// application object, so it needs no display.
int RunHeadless(const CommandLine& line);
