#include "app/sound_status.h"

#include "platform/wave/wave_out.h"

namespace {

std::string FromOrigin(const std::string& origin) { return origin.empty() ? "" : " (from " + origin + ")"; }

}  // namespace

std::string SoundOutputWords(bool playing, bool direct, unsigned jackRate) {
  if (!playing) return "Stopped";
  if (direct) return "JACK, " + std::to_string(jackRate) + " Hz, direct";
  const std::string opened = WaveOutOpenedDescription();
  return opened.empty() ? "Starting" : opened;
}

std::string SoundStatusText(const std::string& output, const MidiOptions& midi,
                            const MidiOptionOrigins& origins) {
  const std::string channel =
      midi.channel == NoteRules::kOmni ? "omni" : "channel " + std::to_string(midi.channel);
  return output + "; MIDI " + channel + FromOrigin(origins.channel) + ", bend range " +
         std::to_string(midi.bendRange) + " semitones" + FromOrigin(origins.bendRange);
}
