// The table of sound parameters against the engine: each row's setter and getter
// reach the engine field the row names and no other, keys, symbols and names are
// one each, and a code's words cover its range.
#include "engine/parameters.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/panel_start_state.h"
#include "engine/synth_engine.h"

namespace {

using E = CSynthEngine;

// Each row's field, read straight from the engine, in the table's order.
struct Field {
  const char* key;
  float (*read)(const E&);
};

template <typename T>
float Read(const std::atomic<T>& field) {
  return static_cast<float>(field.load(std::memory_order_relaxed));
}

const Field kFields[] = {
    {"osc1.waveform", [](const E& e) { return Read(e.osc[0].waveform); }},
    {"osc1.level", [](const E& e) { return Read(e.osc[0].level); }},
    {"osc1.pan", [](const E& e) { return Read(e.osc[0].pan); }},
    {"osc1.pulse-width", [](const E& e) { return Read(e.osc[0].pulseWidth); }},
    {"osc1.pwm-rate", [](const E& e) { return Read(e.osc[0].pwmRate); }},
    {"osc1.pwm-depth", [](const E& e) { return Read(e.osc[0].pwmDepth); }},
    {"osc2.waveform", [](const E& e) { return Read(e.osc[1].waveform); }},
    {"osc2.level", [](const E& e) { return Read(e.osc[1].level); }},
    {"osc2.pan", [](const E& e) { return Read(e.osc[1].pan); }},
    {"osc2.pulse-width", [](const E& e) { return Read(e.osc[1].pulseWidth); }},
    {"osc2.pwm-rate", [](const E& e) { return Read(e.osc[1].pwmRate); }},
    {"osc2.pwm-depth", [](const E& e) { return Read(e.osc[1].pwmDepth); }},
    {"detune", [](const E& e) { return Read(e.detune); }},
    {"lfo.waveform", [](const E& e) { return Read(e.lfoWaveform); }},
    {"lfo.destination", [](const E& e) { return Read(e.lfoDestination); }},
    {"lfo.rate", [](const E& e) { return Read(e.lfoRate); }},
    {"lfo.depth", [](const E& e) { return Read(e.lfoDepth); }},
    {"voice.count", [](const E& e) { return Read(e.voiceCount); }},
    {"amp.attack", [](const E& e) { return Read(e.ampAttack); }},
    {"amp.decay", [](const E& e) { return Read(e.ampDecay); }},
    {"amp.sustain", [](const E& e) { return Read(e.ampSustain); }},
    {"amp.release", [](const E& e) { return Read(e.ampRelease); }},
    {"amp.velocity", [](const E& e) { return Read(e.ampVelocity); }},
    {"osc2.tune", [](const E& e) { return Read(e.osc2Tune); }},
    {"tuning.reference", [](const E& e) { return Read(e.tuningReference); }},
    {"osc1.band-limit", [](const E& e) { return Read(e.osc[0].bandLimit); }},
    {"osc2.band-limit", [](const E& e) { return Read(e.osc[1].bandLimit); }},
    {"voice.mode", [](const E& e) { return Read(e.voiceMode); }},
};

struct NotSound {
  int frequency, gate, sampleRate;
  float volume;
  bool operator==(const NotSound&) const = default;
};

NotSound NotSoundOf(const E& e) {
  return {e.GetFrequency(), e.GetGate(), e.sampleRate.load(), e.GetVolume()};
}

TEST(SoundParameters, EachRowSetsAndGetsItsOwnFieldAndNoOther) {
  const auto rows = SoundParameters();
  ASSERT_EQ(rows.size(), std::size(kFields));
  for (size_t i = 0; i < rows.size(); ++i) {
    const SoundParameter& row = rows[i];
    SCOPED_TRACE(row.key);
    ASSERT_STREQ(row.key, kFields[i].key) << "the table's order";
    CSynthEngine engine;
    ApplyPanelStart(engine);
    const NotSound note = NotSoundOf(engine);
    float before[kSoundParameterCount];
    for (size_t k = 0; k < rows.size(); ++k) before[k] = kFields[k].read(engine);
    // An in-range value the field does not hold yet.
    const float value = before[i] == row.maximum ? row.minimum : row.maximum;
    row.set(engine, value);
    EXPECT_EQ(kFields[i].read(engine), value);
    EXPECT_EQ(row.get(engine), value);
    for (size_t k = 0; k < rows.size(); ++k) {
      if (k != i) {
        EXPECT_EQ(kFields[k].read(engine), before[k]) << "also changed " << kFields[k].key;
      }
    }
    EXPECT_TRUE(NotSoundOf(engine) == note) << "a sound parameter touched the note or the rate";
  }
}

TEST(SoundParameters, ApplyThenCaptureGivesTheValuesBackAndLeavesTheNote) {
  const auto rows = SoundParameters();
  for (const bool high : {false, true}) {
    SoundValues values{};
    for (size_t i = 0; i < rows.size(); ++i) values[i] = high ? rows[i].maximum : rows[i].minimum;
    CSynthEngine engine;
    ApplyPanelStart(engine);
    const NotSound note = NotSoundOf(engine);
    ApplySoundValues(engine, values);
    EXPECT_EQ(CaptureSoundValues(engine), values);
    EXPECT_TRUE(NotSoundOf(engine) == note);
  }
}

// A preset or a Program Change sets the voice mode after every other value
// (ApplySoundValues goes in table order), so a change of mode finds the sound it plays in place.
TEST(SoundParameters, TheVoiceModeIsAppliedAfterEveryOtherValue) {
  EXPECT_STREQ(SoundParameters().back().key, "voice.mode");
}

TEST(SoundParameters, KeysSymbolsAndNamesAreOneEachAndAgree) {
  std::set<std::string> keys, symbols, names;
  for (const SoundParameter& row : SoundParameters()) {
    SCOPED_TRACE(row.key);
    EXPECT_TRUE(keys.insert(row.key).second);
    EXPECT_TRUE(symbols.insert(row.symbol).second);
    EXPECT_TRUE(names.insert(row.name).second);
    // The port symbol is the key with its punctuation made an underscore.
    std::string symbol = row.key;
    for (char& c : symbol) {
      if (c == '.' || c == '-') c = '_';
    }
    EXPECT_EQ(row.symbol, symbol);
    EXPECT_EQ(FindSoundParameter(row.key), &row);
    const std::string group = row.group;
    EXPECT_TRUE(group == "Osc 1" || group == "Osc 2" || group == "LFO" || group == "Voice" ||
                group == "Amp Envelope")
        << group;
    EXPECT_TRUE(row.comment && *row.comment);
    EXPECT_LT(row.minimum, row.maximum);
  }
  EXPECT_EQ(FindSoundParameter("frequency"), nullptr) << "the note is not a sound parameter";
  EXPECT_EQ(FindSoundParameter("volume"), nullptr);
}

TEST(SoundParameters, ACodesWordsCoverItsRangeInCodeOrder) {
  for (const SoundParameter& row : SoundParameters()) {
    SCOPED_TRACE(row.key);
    if (row.kind != ParameterKind::kCode) {
      EXPECT_TRUE(row.words.empty());
      continue;
    }
    ASSERT_EQ(row.minimum, 0.0f);
    ASSERT_EQ(static_cast<float>(row.words.size() - 1), row.maximum);
    for (size_t c = 0; c < row.words.size(); ++c) {
      EXPECT_EQ(row.words[c].code, static_cast<int>(c));
      EXPECT_TRUE(row.words[c].label && *row.words[c].label);
    }
  }
}

}  // namespace
