// The application object and the note rules of the program's engine. The
// application object is built before every other global of the program
// (the engine and the block configuration in output/globals.cpp): a priority
// orders construction across translation units, where the language does not.
#include "app/quillet_app.h"

#include "engine/synth_engine.h"
#include "midi/note_rules.h"
#include "panel/midi_learn.h"

CQuilletApp g_app __attribute__((init_priority(1000)));
CommandLine g_commandLine;
// MIDI's way to the program's engine; it keeps only a reference, so the order in
// which it and the engine are built does not matter. The voice pool renders on the
// render thread or JACK's, so its events cross the engine's queue.
NoteRules g_noteRules(g_synth, NoteRules::PoolCalls::kQueued);
MidiLearn g_midiLearn(g_synth);
KeyboardNotes g_keyboardNotes(g_noteRules);
