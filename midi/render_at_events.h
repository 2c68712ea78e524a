#pragma once
// Rendering a block around timed events: render up to each event's frame, apply
// the event, go on. The plugin's run, the program's JACK cycle and the renderer's
// timed items all go through this one loop, so that the same events at the same
// frames give the same bits everywhere. No allocation, lock or I/O: it runs on
// real-time threads.
#include <cstdint>

#include "engine/synth_engine.h"
#include "midi/note_rules.h"

// One MIDI message at a frame of the block, status byte first.
struct TimedMidiMessage {
  uint32_t frame;
  const unsigned char* data;
  int size;
};

// Renders `frames` frames of `engine` into out1 and out2 (either may be null).
// next(Event*) hands over the block's events in order and returns false when none
// is left; apply(const Event&) applies one. An event's frame is taken as at least
// the previous one's and at most `frames`. An empty piece is not rendered: the
// engine's glide runs once per Render call, so an empty call would still end it.
template <typename Event, typename Next, typename Apply>
void RenderAtEvents(CSynthEngine& engine, float* out1, float* out2, uint32_t frames, Next&& next,
                    Apply&& apply) {
  uint32_t done = 0;
  const auto renderTo = [&](uint32_t to) {
    if (to <= done) return;
    engine.Render(out1 ? out1 + done : nullptr, out2 ? out2 + done : nullptr, static_cast<int>(to - done));
    done = to;
  };
  Event event;
  while (next(&event)) {
    renderTo(event.frame > frames ? frames : event.frame);
    apply(event);
  }
  renderTo(frames);
}

// The same for MIDI messages, each applied through the note rules.
template <typename Next>
void RenderAtMidiEvents(CSynthEngine& engine, NoteRules& rules, float* out1, float* out2, uint32_t frames,
                        Next&& next) {
  RenderAtEvents<TimedMidiMessage>(engine, out1, out2, frames, next,
                                   [&](const TimedMidiMessage& m) { rules.OnMessage(m.data, m.size); });
}
