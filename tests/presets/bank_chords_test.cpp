// The bank's chord sounds as a listener measures them from the renderer: a C major
// chord struck and then lifted from the top, one key at a time, so that poly sounds
// the three notes together and mono and legato each in turn; every note is heard,
// every sample is finite, and a wide chord at full velocity never reaches full scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <optional>
#include <string>
#include <vector>

#include "engine/fft.h"
#include "engine/parameters.h"
#include "engine/waveform_codes.h"
#include "presets/preset_bank.h"
#include "tests/support/tool_process.h"
#include "tests/support/wave_reader.h"

namespace {

constexpr int kRate = 48000;
constexpr int kFrames = 480;         // 10 ms blocks
constexpr int kStageBlocks = 150;    // 1.5 s: longer than the beat of a detuned pair (1.3 s at 5 cents at C4)
constexpr int kSettleFrames = 4800;  // each stage is measured from 0.1 s on
constexpr int kFirstChordSound = 18;  // 00-17 are the classic voice's
constexpr int kChord[] = {60, 64, 67};

// The sound's voice mode, as the preset's voice.mode row holds it.
int ModeOf(const BankSound& sound) {
  const SoundParameter* row = FindSoundParameter("voice.mode");
  return VoiceModeOf(static_cast<int>(sound.preset.values[row - SoundParameters().data()]));
}

// Both channels of a render, the renderer's file as it is.
struct Render {
  std::vector<float> left, right;
};

Render RenderItems(const std::string& file, const std::string& items) {
  TempDir dir;
  std::vector<std::string> args{"--format", "f32",     "--frames",         std::to_string(kFrames),
                                "--seed",   "5",       "--preset",         file,
                                "-o",       "out.wav", "sample-rate=48000"};
  for (const std::string& w : Words(items)) args.push_back(w);
  const ToolRun run = RunTool(args, dir.Path());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const WaveContents wave = ParseWave(ReadFileBytes(dir.File("out.wav")));
  EXPECT_TRUE(wave.valid) << wave.problem;
  const std::vector<float> samples = FloatSamples(wave);
  Render render;
  for (size_t i = 0; i + 1 < samples.size(); i += 2) {
    render.left.push_back(samples[i]);
    render.right.push_back(samples[i + 1]);
  }
  return render;
}

double NoteHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// The power within a quarter tone of hz under a Hann window, both channels averaged,
// in dB against a full-scale sine. The window spans the whole stretch, so a detuned
// pair's beat is averaged rather than caught at its null.
double NoteLevelDb(const Render& render, size_t from, size_t to, double hz) {
  const size_t length = to - from;
  size_t size = 1;
  while (size < length) size <<= 1;
  double band = 0.0, windowEnergy = 0.0;
  for (const std::vector<float>* channel : {&render.left, &render.right}) {
    std::vector<std::complex<double>> x(size);
    windowEnergy = 0.0;
    for (size_t n = 0; n < length; ++n) {
      const double w =
          0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(n) / static_cast<double>(length));
      x[n] = w * static_cast<double>((*channel)[from + n]);
      windowEnergy += w * w;
    }
    Fft(x, -1);
    const double binHz = static_cast<double>(kRate) / static_cast<double>(size);
    for (size_t k = 0; k <= size / 2; ++k) {
      const double at = static_cast<double>(k) * binHz;
      if (at >= hz * std::pow(2.0, -0.5 / 12.0) && at <= hz * std::pow(2.0, 0.5 / 12.0))
        band += std::norm(x[k]);
    }
  }
  // A sine of amplitude A puts size x A^2 / 4 x windowEnergy into its positive half.
  const double fullScale = static_cast<double>(size) * windowEnergy / 4.0;
  return 10.0 * std::log10(band / 2.0 / fullScale);
}

// The files of the sounds from kFirstChordSound on.
std::vector<std::string> ChordSounds(const PresetBank& bank) {
  std::vector<std::string> files;
  for (size_t program = kFirstChordSound; program < bank.sounds.size(); ++program) {
    if (bank.sounds[program]) files.push_back(bank.sounds[program]->file);
  }
  return files;
}

TEST(BankChords, EverySoundFrom18OnPlaysInAVoicePoolMode) {
  const PresetBank bank = LoadPresetBank(TINKERTONE_BANK_DIR);
  ASSERT_GT(bank.sounds.size(), static_cast<size_t>(kFirstChordSound));
  for (size_t program = 0; program < bank.sounds.size(); ++program) {
    ASSERT_TRUE(bank.sounds[program]) << "a gap at " << program;
    SCOPED_TRACE(bank.sounds[program]->file);
    if (program < kFirstChordSound) {
      EXPECT_EQ(ModeOf(*bank.sounds[program]), kVoiceClassic);
    } else {
      EXPECT_NE(ModeOf(*bank.sounds[program]), kVoiceClassic);
    }
  }
}

TEST(BankChords, EveryNoteOfACMajorChordIsHeard) {
  const PresetBank bank = LoadPresetBank(TINKERTONE_BANK_DIR);
  // Struck together, then G, E and C lifted a stage apart: poly keeps the lower notes
  // sounding, mono and legato return to them.
  std::string items;
  for (int note : kChord) items += " note-on=" + std::to_string(note) + ":100";
  for (int i = 2; i >= 0; --i)
    items += " --blocks " + std::to_string(kStageBlocks) + " note-off=" + std::to_string(kChord[i]);
  items += " --blocks 10";
  for (const std::string& file : ChordSounds(bank)) {
    SCOPED_TRACE(file);
    const Render render = RenderItems(file, items);
    ASSERT_EQ(render.left.size(), static_cast<size_t>((3 * kStageBlocks + 10) * kFrames));
    for (const std::vector<float>* channel : {&render.left, &render.right}) {
      EXPECT_TRUE(std::all_of(channel->begin(), channel->end(), [](float x) { return std::isfinite(x); }));
    }
    // Each note at its loudest stage.
    double heard[3];
    for (int i = 0; i < 3; ++i) {
      heard[i] = -INFINITY;
      for (int stage = 0; stage < 3; ++stage) {
        const size_t from = static_cast<size_t>(stage * kStageBlocks * kFrames + kSettleFrames);
        const size_t to = static_cast<size_t>((stage + 1) * kStageBlocks * kFrames);
        heard[i] = std::max(heard[i], NoteLevelDb(render, from, to, NoteHz(kChord[i])));
      }
    }
    const double loudest = *std::max_element(heard, heard + 3);
    EXPECT_GT(loudest, -60.0) << "the chord is not heard";
    for (int i = 0; i < 3; ++i) {
      EXPECT_GT(heard[i], loudest - 20.0)
          << "note " << kChord[i] << " at " << heard[i] << " dB, the loudest at " << loudest << " dB";
    }
  }
}

// Six notes struck at once at full velocity with the pedal down, the most the level
// rule lets pile up at a chord's start: the final clamp is never reached.
TEST(BankChords, AWideChordAtFullVelocityStaysBelowFullScale) {
  const PresetBank bank = LoadPresetBank(TINKERTONE_BANK_DIR);
  std::string items = " cc=64:127";
  for (int note : {48, 55, 60, 64, 67, 72}) items += " note-on=" + std::to_string(note) + ":127";
  items += " --blocks 200";
  for (const std::string& file : ChordSounds(bank)) {
    SCOPED_TRACE(file);
    const Render render = RenderItems(file, items);
    float peak = 0.0f;
    for (const std::vector<float>* channel : {&render.left, &render.right}) {
      for (float x : *channel) peak = std::max(peak, std::fabs(x));
    }
    EXPECT_GT(peak, 0.01f) << "not a silent pass";
    EXPECT_LT(peak, 1.0f);
  }
}

}  // namespace
