// The envelope's times as a listener measures them from its rendered levels:
// the attack until full level, the decay until 1/1000 of its distance to the
// sustain, the release until 1/1000 of the level it started from, where the
// voice must end. Each within 1 % plus one frame of the time asked for, or of
// 64 frames at 48 kHz (scaled with the rate) for anything shorter.

#include "engine/envelope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

double ExpectedFrames(double seconds, double rate) { return std::max(seconds * rate, 64.0 * rate / 48000.0); }

void ExpectFrames(int measured, double seconds, double rate, const char* stage) {
  const double expected = ExpectedFrames(seconds, rate);
  EXPECT_NEAR(measured, expected, 0.01 * expected + 1.0) << stage;
}

struct Stages {
  int attack = 0;   // frames from the note on to the first at full level
  int decay = 0;    // frames from there until within 1/1000 of the way to the sustain
  int release = 0;  // frames from the note off until 1/1000 of the level it fell from
};

// Frames until the first level for which done holds, counting that one; fails past a limit.
template <typename Done>
int FramesUntil(CEnvelope& envelope, Done done) {
  for (int frames = 1; frames <= 12 * 192000; ++frames) {
    if (done(envelope.Next())) return frames;
  }
  ADD_FAILURE() << "never got there";
  return 0;
}

// A note on, held until the decay's time has passed, then released.
Stages PlayNote(CEnvelope& envelope, double sustain) {
  Stages stages;
  envelope.NoteOn();
  stages.attack = FramesUntil(envelope, [](double level) { return level >= 1.0; });
  if (sustain < 1.0) {
    const double within = (1.0 - sustain) / 1000.0;
    stages.decay = FramesUntil(envelope, [&](double level) { return level - sustain <= within; });
  }
  const double from = envelope.Level();
  envelope.NoteOff();
  stages.release = FramesUntil(envelope, [&](double level) {
    EXPECT_EQ(level <= from / 1000.0, envelope.Ended()) << "the voice ends exactly at -60 dB";
    return level <= from / 1000.0;
  });
  EXPECT_EQ(envelope.Level(), 0.0);
  EXPECT_EQ(envelope.Next(), 0.0);
  return stages;
}

TEST(Envelope, TimesMeasuredFromTheLevelsAreTheTimesAskedFor) {
  const EnvelopeShape shapes[] = {
      {0.0, 0.0, 0.5, 0.0},            // every stage its shortest
      {0.0005, 0.001, 0.8, 0.0002},    // all below 64 frames
      {0.0014, 0.00135, 0.6, 0.0015},  // just above 64 frames at 48 kHz
      {0.005, 0.3, 0.8, 0.3},          // the start values
      {0.05, 1.0, 0.0, 2.5},           // decay to silence
      {2.5, 0.05, 0.3, 10.0},          // the longest release
      {10.0, 10.0, 0.95, 0.01},        // the longest attack and decay
      {0.02, 0.02, 1.0, 0.7},          // no decay at all
  };
  for (double rate : {48000.0, 44100.0}) {
    for (const EnvelopeShape& shape : shapes) {
      SCOPED_TRACE(::testing::Message()
                   << "rate " << rate << " attack " << shape.attackSeconds << " decay " << shape.decaySeconds
                   << " sustain " << shape.sustainLevel << " release " << shape.releaseSeconds);
      CEnvelope envelope;
      envelope.SetSampleRate(rate);
      envelope.SetShape(shape);
      const Stages stages = PlayNote(envelope, shape.sustainLevel);
      ExpectFrames(stages.attack, shape.attackSeconds, rate, "attack");
      if (shape.sustainLevel < 1.0) ExpectFrames(stages.decay, shape.decaySeconds, rate, "decay");
      ExpectFrames(stages.release, shape.releaseSeconds, rate, "release");
    }
  }
}

TEST(Envelope, SustainIsHeldAndAChangeGlidesThereInTheDecayTime) {
  CEnvelope envelope;
  envelope.SetShape({0.005, 0.05, 0.6, 0.3});
  envelope.NoteOn();
  for (int frame = 0; frame < 5 * 48000; ++frame) {
    const double level = envelope.Next();
    if (frame >= 48000 / 5) {
      ASSERT_NEAR(level, 0.6, 1e-6) << "frame " << frame;
    }
  }
  EXPECT_FALSE(envelope.Ended());
  envelope.SetShape({0.005, 0.05, 0.2, 0.3});
  double previous = envelope.Level();
  const int frames = FramesUntil(envelope, [&](double level) {
    EXPECT_LE(previous - level, 0.4 / 100) << "no jump";
    previous = level;
    return level - 0.2 <= 0.4 / 1000;
  });
  ExpectFrames(frames, 0.05, 48000, "to the new sustain");
}

// A note off in the attack or the decay, and a note on in the release or the
// decay, each move on from the level reached: no jump at the event, and the
// next stage's time is as long as it is from that level.
TEST(Envelope, EventsMoveOnFromTheLevelReached) {
  constexpr double kRate = 48000;
  const EnvelopeShape shape{0.1, 0.2, 0.5, 0.3};
  const double attackStep = 1.0 / (0.1 * kRate);
  struct Case {
    const char* name;
    int framesBefore;    // after the first note on, and again after a note off if released
    bool released;       // a note off before the event
    bool eventIsNoteOn;  // else a note off
  };
  const Case cases[] = {
      {"note off in the attack", 1200, false, false},
      {"note off in the decay", 4800 + 2400, false, false},
      {"note on in the release", 2400, true, true},
      {"note on in the decay", 4800 + 1200, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CEnvelope envelope;
    envelope.SetShape(shape);
    envelope.NoteOn();
    for (int i = 0; i < c.framesBefore; ++i) envelope.Next();
    if (c.released) {
      envelope.NoteOff();
      for (int i = 0; i < c.framesBefore; ++i) envelope.Next();
    }
    const double reached = envelope.Level();
    ASSERT_GT(reached, 0.1);
    ASSERT_LT(reached, 0.99);
    if (!c.eventIsNoteOn) {
      envelope.NoteOff();
      const double first = envelope.Next();
      EXPECT_LT(first, reached);
      EXPECT_GT(first, 0.99 * reached) << "no jump down";
      const int frames = 1 + FramesUntil(envelope, [&](double) { return envelope.Ended(); });
      ExpectFrames(frames, shape.releaseSeconds, kRate, "release from the level reached");
      continue;
    }
    envelope.NoteOn();
    const double first = envelope.Next();
    EXPECT_NEAR(first, reached + attackStep, 1e-12) << "climbs on from the level it stands at";
    const int frames = 1 + FramesUntil(envelope, [](double level) { return level >= 1.0; });
    ExpectFrames(frames, (1.0 - reached) * shape.attackSeconds, kRate, "the rest of the attack");
  }
}

// One sequence of notes and shape changes, rendered a frame at a time and in
// random blocks split at the events, must give the same bits.
TEST(Envelope, BlocksSplitAnywhereGiveTheSameLevels) {
  enum Kind { kOn, kOff, kShape };
  struct Event {
    int frame;
    Kind kind;
  };
  const Event events[] = {{0, kOn},      {3000, kShape}, {9000, kOff}, {12000, kOn},
                          {12001, kOff}, {14000, kOn},   {20000, kOff}};
  const EnvelopeShape first{0.02, 0.1, 0.7, 0.2}, second{0.004, 0.02, 0.3, 0.05};
  constexpr int kFrames = 30000;
  const auto apply = [&](CEnvelope& envelope, Kind kind) {
    if (kind == kOn) envelope.NoteOn();
    if (kind == kOff) envelope.NoteOff();
    if (kind == kShape) envelope.SetShape(second);
  };

  CEnvelope single;
  single.SetShape(first);
  std::vector<double> bySample(kFrames);
  size_t next = 0;
  for (int frame = 0; frame < kFrames; ++frame) {
    for (; next < std::size(events) && events[next].frame == frame; ++next) apply(single, events[next].kind);
    bySample[frame] = single.Next();
  }

  std::mt19937 random(28);
  for (int trial = 0; trial < 20; ++trial) {
    CEnvelope blocks;
    blocks.SetShape(first);
    std::vector<double> byBlock(kFrames);
    next = 0;
    for (int frame = 0; frame < kFrames;) {
      for (; next < std::size(events) && events[next].frame == frame; ++next)
        apply(blocks, events[next].kind);
      int length = 1 + static_cast<int>(random() % 700);
      length = std::min(length, kFrames - frame);
      if (next < std::size(events)) length = std::min(length, events[next].frame - frame);
      blocks.Render(byBlock.data() + frame, length);
      frame += length;
    }
    ASSERT_EQ(byBlock, bySample) << "trial " << trial;
  }
}

TEST(Envelope, OutOfRangeValuesClampAndANaNKeepsWhatWasThere) {
  constexpr double kRate = 48000;
  struct Case {
    EnvelopeShape given;
    EnvelopeShape heard;  // what the measured times and levels must show
  };
  const Case cases[] = {
      {{-1.0, -kInf, 0.5, -0.5}, {0.0, 0.0, 0.5, 0.0}},
      {{kInf, 20.0, 0.5, kInf}, {10.0, 10.0, 0.5, 10.0}},
      {{0.01, 0.01, -kInf, 0.01}, {0.01, 0.01, 0.0, 0.01}},
      {{0.01, 0.01, 2.0, 0.01}, {0.01, 0.01, 1.0, 0.01}},
      {{kNaN, kNaN, kNaN, kNaN}, {0.03, 0.04, 0.25, 0.05}},  // the shape set before it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "attack " << c.given.attackSeconds << " sustain " << c.given.sustainLevel);
    CEnvelope envelope;
    envelope.SetShape({0.03, 0.04, 0.25, 0.05});
    envelope.SetShape(c.given);
    const Stages stages = PlayNote(envelope, c.heard.sustainLevel);
    ExpectFrames(stages.attack, c.heard.attackSeconds, kRate, "attack");
    if (c.heard.sustainLevel < 1.0) ExpectFrames(stages.decay, c.heard.decaySeconds, kRate, "decay");
    ExpectFrames(stages.release, c.heard.releaseSeconds, kRate, "release");
  }
}

TEST(Envelope, HostileRatesAreIgnoredAndNothingNonFiniteComesOut) {
  CEnvelope envelope;
  envelope.SetShape({0.001, 0.002, 0.5, 0.001});
  for (double rate : {kNaN, kInf, -kInf, 0.0, -44100.0}) envelope.SetSampleRate(rate);
  const Stages stages = PlayNote(envelope, 0.5);
  ExpectFrames(stages.attack, 0.001, 48000, "attack at the rate it had");

  // A storm of events and hostile shapes, one each frame.
  std::mt19937 random(64);
  const double values[] = {kNaN, kInf, -kInf, -1.0, 0.0, 1e-300, 0.5, 1.0, 11.0, 1e300};
  for (int frame = 0; frame < 20000; ++frame) {
    switch (random() % 4) {
      case 0:
        envelope.NoteOn();
        break;
      case 1:
        envelope.NoteOff();
        break;
      case 2:
        envelope.SetShape(
            {values[random() % 10], values[random() % 10], values[random() % 10], values[random() % 10]});
        break;
      default:
        envelope.SetSampleRate(values[random() % 10] * 48000);
        break;
    }
    const double level = envelope.Next();
    ASSERT_TRUE(level >= 0.0 && level <= 1.0) << "frame " << frame << " level " << level;
  }
}

}  // namespace
