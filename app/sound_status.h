#pragma once
// The panel's status line: where the sound goes and what MIDI input hears.
#include <string>

#include "app/midi_options.h"

// "Stopped"; "JACK, 48000 Hz, direct" while the direct sound plays at jackRate;
// otherwise what the wave layer says the open line-out device plays through, or
// "Starting" before it has opened.
std::string SoundOutputWords(bool playing, bool direct, unsigned jackRate);

// The output's words, then the MIDI channel and bend range, each with its origin
// when that is not the settings file.
std::string SoundStatusText(const std::string& output, const MidiOptions& midi,
                            const MidiOptionOrigins& origins);
