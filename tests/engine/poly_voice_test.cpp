// A pool voice over time, measured from its samples: the envelope's times, the
// same bits however a render is split, a restart (steal or retrigger) without
// a click, and the fade that silences everything.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "tests/engine/poly_voice_fixture.h"

namespace {

using poly_test::LargestStep;
using poly_test::Peak;
using poly_test::Play;
using poly_test::PlayNote;
using poly_test::Settings;
using poly_test::Stereo;

double ExpectedFrames(double seconds, double rate) { return std::max(seconds * rate, 64.0 * rate / 48000.0); }

// One frame at a time; a pulse's magnitude is the level it is played at.
double NextLevel(PolyVoice& voice, const PolyVoiceSettings& s, float fullLevel) {
  float left = 0.0f, right = 0.0f;
  voice.Render(s, 0.0, nullptr, &left, &right, 1);
  return std::fabs(left) / fullLevel;
}

TEST(PolyVoiceEnvelope, TimesMeasuredFromTheSamplesAndTheNoteEndsAtMinus60DbOfItsRelease) {
  struct Case {
    double attack, decay, sustain, release, rate;
  };
  const Case cases[] = {
      {0.0, 0.0, 0.5, 0.0, 48000},        {0.0, 0.0, 0.0, 0.0, 48000}, {0.01, 0.05, 0.3, 0.02, 48000},
      {0.3, 0.3, 0.8, 0.3, 48000},        {1.0, 2.0, 0.1, 1.5, 48000}, {0.02, 0.1, 0.5, 0.2, 44100},
      {0.0005, 0.001, 0.5, 0.001, 96000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "attack " << c.attack << " decay " << c.decay << " sustain "
                                      << c.sustain << " release " << c.release << " rate " << c.rate);
    PolyVoiceSettings s = Settings(kWavePulse, c.rate);
    const float full = Peak(PlayNote(s, 60, 1000).left);
    s.amp = {c.attack, c.decay, c.sustain, c.release};
    PolyVoice voice;
    voice.Start(60, 127, s, 1);

    const int limit = static_cast<int>(20 * c.rate);
    int attack = 1;
    while (NextLevel(voice, s, full) < 1.0 - 1e-6) ASSERT_LT(++attack, limit);
    EXPECT_NEAR(attack, ExpectedFrames(c.attack, c.rate), 0.01 * ExpectedFrames(c.attack, c.rate) + 1.0);

    int decay = 1;
    while (NextLevel(voice, s, full) - c.sustain > 0.001 * (1.0 - c.sustain)) ASSERT_LT(++decay, limit);
    EXPECT_NEAR(decay, ExpectedFrames(c.decay, c.rate), 0.01 * ExpectedFrames(c.decay, c.rate) + 1.0);

    const double from = NextLevel(voice, s, full);
    voice.Release();
    int release = 0;
    double level = from, last = from;
    while (!voice.NoteEnded()) {
      last = level;
      level = NextLevel(voice, s, full);
      ASSERT_LT(++release, limit);
    }
    EXPECT_NEAR(release, ExpectedFrames(c.release, c.rate), 0.01 * ExpectedFrames(c.release, c.rate) + 1.0);
    EXPECT_GT(last, 0.001 * from * (1 - 1e-4));  // not ended before -60 dB
    EXPECT_LE(level, 0.001 * from);

    // Ended and no tail: nothing more is added.
    EXPECT_TRUE(voice.Silent());
    std::vector<float> mix(64, 0.25f);
    voice.Render(s, 0.0, nullptr, mix.data(), mix.data(), 64);
    EXPECT_EQ(mix, std::vector<float>(64, 0.25f));
  }
}

// What happens to the voice at a frame of a scenario.
struct Event {
  int frame;
  enum Kind { kStart, kRelease, kMoveTo, kFadeOut, kSettings } kind;
  int note = 0;
};

// Renders the scenario to frames, each stretch between events cut into pieces by nextPiece.
template <class Pieces>
Stereo PlayScenario(PolyVoiceSettings s, const std::vector<Event>& events, int frames,
                    const std::vector<double>& lfo, Pieces nextPiece) {
  PolyVoice voice;
  Stereo out;
  out.left.assign(frames, 0.0f);
  out.right.assign(frames, 0.0f);
  size_t next = 0;
  for (int at = 0; at < frames;) {
    while (next < events.size() && events[next].frame == at) {
      const Event& e = events[next++];
      switch (e.kind) {
        case Event::kStart:
          voice.Start(e.note, 100, s, 99u + e.note);
          break;
        case Event::kRelease:
          voice.Release();
          break;
        case Event::kMoveTo:
          voice.MoveTo(e.note);
          break;
        case Event::kFadeOut:
          voice.FadeOut();
          break;
        case Event::kSettings:
          s.level[0] = 0.4f;
          s.pan[1] = -0.7f;
          s.pulseWidth[0] = 0.3f;
          s.amp.releaseSeconds = 0.05;
          break;
      }
    }
    const int until = next < events.size() ? events[next].frame : frames;
    const int piece = std::min(nextPiece(), until - at);
    voice.Render(s, 0.5, lfo.empty() ? nullptr : lfo.data() + at, out.left.data() + at, out.right.data() + at,
                 piece);
    at += piece;
  }
  return out;
}

bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

TEST(PolyVoiceSplitting, RandomPiecesGiveTheBitsOfOneCallBetweenEvents) {
  const std::vector<Event> events = {
      {0, Event::kStart, 60},     {3000, Event::kSettings},  {5000, Event::kMoveTo, 64},
      {7000, Event::kStart, 67},  {7001, Event::kStart, 69}, {9000, Event::kRelease},
      {12000, Event::kStart, 72}, {12500, Event::kFadeOut},  {12530, Event::kStart, 48},
  };
  const int frames = 20000;
  std::vector<double> vibrato(frames);
  for (int i = 0; i < frames; ++i) vibrato[i] = std::exp2(0.3 * std::sin(2 * M_PI * 5.0 * i / 48000) / 12.0);
  const int pairs[][2] = {{kWaveSawtooth, kWavePwm}, {kWaveSine, kWaveNoise}, {kWaveTriangle, kWavePulse}};
  for (const auto& pair : pairs) {
    for (bool withLfo : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "waveforms " << pair[0] << ", " << pair[1] << " lfo " << withLfo);
      PolyVoiceSettings s = Settings(pair[0]);
      s.waveform[1] = pair[1];
      s.level[1] = 0.7f;
      s.osc2TuneCents = 7.0;
      s.amp = {0.01, 0.05, 0.6, 0.03};
      const std::vector<double> lfo = withLfo ? vibrato : std::vector<double>{};
      const Stereo whole = PlayScenario(s, events, frames, lfo, [] { return 1 << 30; });
      EXPECT_GT(Peak(whole.left), 0.05f);
      // Every frame a call of its own, then pieces of random lengths, half of them 1 to 8 frames.
      const Stereo frameByFrame = PlayScenario(s, events, frames, lfo, [] { return 1; });
      EXPECT_TRUE(SameBits(whole.left, frameByFrame.left));
      EXPECT_TRUE(SameBits(whole.right, frameByFrame.right));
      std::mt19937 random(static_cast<unsigned>(pair[0] * 2 + withLfo));
      std::uniform_int_distribution<int> length(1, 300);
      const Stereo pieces = PlayScenario(s, events, frames, lfo, [&] {
        const int n = length(random);
        return n <= 150 ? 1 + n % 8 : n;
      });
      EXPECT_TRUE(SameBits(whole.left, pieces.left));
      EXPECT_TRUE(SameBits(whole.right, pieces.right));
    }
  }
}

// Both oscillators sawtooth (or as the case says) at level 1, sustaining at full level.
PolyVoiceSettings RestartSettings(int waveform) {
  PolyVoiceSettings s = Settings(waveform);
  s.waveform[1] = waveform;
  s.level[1] = 1.0f;
  return s;
}

// A note, then at frame at either a new Start or FadeOut, then frames more.
Stereo PlayRestart(const PolyVoiceSettings& s, int from, int to, int at, bool restart, int frames) {
  PolyVoice voice;
  voice.Start(from, 127, s, 1);
  Stereo out;
  Play(voice, s, at, out);
  if (restart) {
    voice.Start(to, 127, s, 1);
  } else {
    voice.FadeOut();
  }
  Play(voice, s, frames, out);
  return out;
}

TEST(PolyVoiceRestart, AStealOrRetriggerStepsNoMoreThanTheWaveformAndStartsAtOnce) {
  struct Case {
    int waveform, from, to;
  };
  const Case cases[] = {{kWaveSawtooth, 60, 67}, {kWaveSawtooth, 60, 60}, {kWaveSawtooth, 81, 81},
                        {kWaveSawtooth, 72, 48}, {kWavePulse, 60, 64},    {kWavePulse, 84, 84}};
  const int after = 2400;
  for (const Case& c : cases) {
    const PolyVoiceSettings s = RestartSettings(c.waveform);
    const Stereo fresh = PlayNote(s, c.to, 4800);
    const Stereo old = PlayNote(s, c.from, 4800);
    const float steady = std::max(LargestStep(fresh.left, 2400, 4800), LargestStep(old.left, 2400, 4800));
    for (int at = 4800; at < 4800 + 200; at += 3) {
      SCOPED_TRACE(::testing::Message()
                   << "waveform " << c.waveform << " from " << c.from << " to " << c.to << " at " << at);
      const Stereo restarted = PlayRestart(s, c.from, c.to, at, true, after);
      const Stereo tail = PlayRestart(s, c.from, c.to, at, false, after);
      // A wrap falls between two samples at another place in each note: 0.1 % for that.
      EXPECT_LE(LargestStep(restarted.left, at - 1, at + after), steady * 1.001f);
      // The new note alone, from phase 0 on the first frame after the Start.
      EXPECT_EQ(restarted.left[at - 1], tail.left[at - 1]);
      for (int j = 0; j < after; ++j) {
        ASSERT_NEAR(restarted.left[at + j] - tail.left[at + j], fresh.left[j], 1e-6f) << "frame " << j;
      }
      int first = at;
      while (first < at + after && restarted.left[first] == tail.left[first]) ++first;
      EXPECT_LE(first - at, 1);
      // The old note fades out over 1 to 3 ms.
      int last = at;
      for (int j = at; j < at + after; ++j) {
        if (tail.left[j] != 0.0f) last = j;
      }
      EXPECT_GE(last - at + 1, 48);
      EXPECT_LE(last - at + 1, 144);
    }
  }
}

// A note and a tail, then FadeOut: a straight line to silence in 64 frames at 48 kHz.
TEST(PolyVoiceFadeOut, EverythingFadesInALineOver64FramesAt48KhzScaledWithTheRate) {
  for (double rate : {48000.0, 96000.0, 44100.0}) {
    SCOPED_TRACE(rate);
    const PolyVoiceSettings s = RestartSettings(kWavePulse);
    const float full = Peak(PlayNote(s, 60, 1000).left);
    PolyVoiceSettings atRate = s;
    atRate.sampleRate = rate;
    PolyVoice voice;
    voice.Start(60, 127, atRate, 1);
    Stereo out;
    Play(voice, atRate, 2000, out);
    const double before = std::fabs(out.left.back()) / full;
    voice.FadeOut();
    EXPECT_TRUE(voice.NoteEnded());
    const double frames = 64.0 * rate / 48000.0;
    int k = 0;
    while (!voice.Silent()) {
      ++k;
      ASSERT_LE(k, std::ceil(frames));
      const double level = NextLevel(voice, atRate, full) / before;
      EXPECT_NEAR(level, std::max(1.0 - k / frames, 0.0), 1e-4) << "frame " << k;
    }
    EXPECT_GE(k, std::floor(frames));

    // With a tail ringing as well, the fade still ends everything in time.
    voice.Start(60, 127, atRate, 1);
    Play(voice, atRate, 2000, out);
    voice.Start(64, 127, atRate, 1);
    Play(voice, atRate, 20, out);
    voice.FadeOut();
    Stereo fading;
    Play(voice, atRate, static_cast<int>(std::ceil(frames)), fading);
    EXPECT_TRUE(voice.Silent());
    EXPECT_GT(Peak(fading.left), 0.1f * full);
    EXPECT_EQ(fading.left.back(), 0.0f);
  }
}

// A new level or pan reaches the voice in a straight line, the whole range in
// 64 frames at 48 kHz, not as a step.
TEST(PolyVoiceGlide, LevelAndPanChangesGlideOver64FramesAt48KhzScaledWithTheRate) {
  struct Case {
    float level, pan;
    double channel1, channel2;  // where each channel's level goes, from full on both
  };
  const Case cases[] = {
      {0.0f, 0.0f, 0.0, 0.0}, {0.5f, 0.0f, 0.5, 0.5}, {1.0f, 1.0f, 0.0, 1.0}, {1.0f, -0.5f, 1.0, 0.5}};
  for (double rate : {48000.0, 96000.0}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << "rate " << rate << " level " << c.level << " pan " << c.pan);
      PolyVoiceSettings s = Settings(kWavePulse, rate);
      PolyVoice voice;
      voice.Start(60, 127, s, 1);
      Stereo out;
      Play(voice, s, 2000, out);
      const float full = std::fabs(out.left.back());
      s.level[0] = c.level;
      s.pan[0] = c.pan;
      const double frames = 64.0 * rate / 48000.0;
      for (int k = 1; k <= static_cast<int>(frames) + 8; ++k) {
        float left = 0.0f, right = 0.0f;
        voice.Render(s, 0.0, nullptr, &left, &right, 1);
        // From full, k / frames of the way at most.
        const auto line = [&](double to) { return std::max(to, 1.0 - k / frames); };
        EXPECT_NEAR(std::fabs(left) / full, line(c.channel1), 1e-4) << "frame " << k;
        EXPECT_NEAR(std::fabs(right) / full, line(c.channel2), 1e-4) << "frame " << k;
      }
    }
  }
}

}  // namespace
