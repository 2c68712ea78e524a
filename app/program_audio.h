#pragma once
// The program's sound outside the panel: the JACK client with its cycle, the
// line-out's backend, and the direct sound under JACK. In the direct stream JACK's
// process callback renders g_synth itself, at the server's rate, between
// StartDirectSound and StopDirectSound, each period in pieces split at its MIDI
// events' frames; MIDI plays through g_noteRules at all times, and the outputs are
// silent while stopped. Start and Stop reach the callback through atomics only.
#include "app/audio_options.h"

// Once at start, before the panel (or headless mode) runs: a test seed for Noise
// and Sample and hold (TINKERTONE_TEST_SEED), the JACK client opened when a server
// runs, and the line-out's backend chosen.
void OpenProgramAudio(const AudioOptions& options);
// At exit: closes the JACK client. False when the server did not let it close within
// a second (it is stopped or hung): a thread is then left inside the JACK library, so
// the caller must end the process without exit-time destructors (see CloseJackOrEnd).
bool CloseProgramAudio();

// True when the engine plays in JACK's cycle from the next period on, at the
// server's rate; false when the line-out must play instead (the line-out stream is
// chosen, or no JACK server with audio ports runs now). A server that went away is
// looked for afresh.
bool StartDirectSound();
// The server's rate the direct sound last started at.
unsigned DirectSoundRate();
// Silence from the next period on.
void StopDirectSound();
// True once, while playing direct, after the server has gone away.
bool DirectSoundLost();
// Asked a few times a second while the sound plays, in either stream: a stall of the
// JACK server longer than the line-out's allowance for a silent device is logged once,
// with its length, when the server runs again. The sound waits for the server: only
// its going away (DirectSoundLost, a lost line-out device) ends it.
void LogJackStall();
