#include "tools/render_settings.h"

#include <array>
#include <cstdint>
#include <vector>

#include "engine/output_level.h"
#include "engine/synth_engine.h"
#include "midi/note_rules.h"
#include "tools/number_parsing.h"

namespace {

int ShortMessage(unsigned char (&bytes)[kMaxMidiMessage], int status, int data1) {
  bytes[0] = static_cast<unsigned char>(status);
  bytes[1] = static_cast<unsigned char>(data1);
  return 2;
}

int Message(unsigned char (&bytes)[kMaxMidiMessage], int status, int data1, int data2) {
  bytes[0] = static_cast<unsigned char>(status);
  bytes[1] = static_cast<unsigned char>(data1);
  bytes[2] = static_cast<unsigned char>(data2);
  return 3;
}

using E = CSynthEngine;
using V = SettingValue;
constexpr std::span<const NamedCode> kNone{};

using Bytes = unsigned char[kMaxMidiMessage];
constexpr const char* kDecimal = "X (decimal, -1000000..1000000)";
constexpr int kMidiDataMax = 127;
constexpr int kBendMax = 16383;
constexpr const char* kInteger = "N (integer, -1000000..1000000)";

ValueKind KindOf(const SoundParameter& p) {
  switch (p.kind) {
    case ParameterKind::kCode:
      return ValueKind::Named;
    case ParameterKind::kInteger:
      return ValueKind::Integer;
    case ParameterKind::kDecimal:
      break;
  }
  return ValueKind::Decimal;
}

const std::array kOtherSettings{
    SettingInfo{"frequency", ValueKind::Integer, kNone, [](E& e, const V& v) { e.SetFrequency(v.first); },
                kInteger, "Hz; below 10 becomes 10"},
    SettingInfo{"volume", ValueKind::Decimal, kNone, [](E& e, const V& v) { SetOutputLevel(e, v.decimal); },
                kDecimal,
                "classic: not clamped (the panel gives 0..1); other voice modes: their master, 0..1"},
    SettingInfo{"gate", ValueKind::Integer, kNone, [](E& e, const V& v) { e.SetGate(v.first); }, kInteger,
                "non-zero also ends the note (volume 0)"},
    SettingInfo{"note", ValueKind::Note, kNone, [](E& e, const V& v) { e.NoteOn(v.first, v.second); },
                "N,V (integers)", "note 0..127 (69 is 440 Hz) at velocity 1..127; otherwise the note ends"},
    SettingInfo{"sample-rate", ValueKind::SampleRate, kNone,
                [](E& e, const V& v) { e.SetSampleRate(v.first); }, "N (integer, 1000..192000)",
                "Hz; only before the first block"},
    SettingInfo{"note-on", ValueKind::MidiPair, kNone, nullptr, "N:V (0..127 each)",
                "note N at velocity V (0 releases it); the last held note sounds",
                [](const V& v, Bytes& b) { return Message(b, 0x90, v.first, v.second); }},
    SettingInfo{"note-off", ValueKind::MidiByte, kNone, nullptr, "N (0..127)",
                "releases note N; the previous held note returns, or the sound ends",
                [](const V& v, Bytes& b) { return Message(b, 0x80, v.first, 0); }},
    SettingInfo{"bend", ValueKind::Bend, kNone, nullptr, "N (0..16383)",
                "pitch bend, 8192 centred, +-2 semitones or midi.bend-range; floored at 10 Hz",
                [](const V& v, Bytes& b) { return Message(b, 0xE0, v.first & 0x7F, v.first >> 7); }},
    SettingInfo{"cc", ValueKind::MidiPair, kNone, nullptr, "C:V (0..127 each)",
                "controller C to V: 1 LFO depth, 7 level, 120/123 notes off, 121 reset",
                [](const V& v, Bytes& b) { return Message(b, 0xB0, v.first, v.second); }},
    SettingInfo{"midi.channel", ValueKind::MidiChannel, kNone, nullptr, "omni|N (1..16)",
                "the channel the rules hear (omni: all, the default); note items are on 1", nullptr,
                [](NoteRules& r, const V& v) { r.SetChannel(v.first); }},
    SettingInfo{"midi.bend-range", ValueKind::BendRange, kNone, nullptr, nullptr,
                "semitones a full bend moves each way (2 by default); a bent note follows at once", nullptr,
                [](NoteRules& r, const V& v) { r.SetBendRange(v.first); }},
    SettingInfo{"program", ValueKind::MidiByte, kNone, nullptr, "N (0..127)",
                "Program Change: the factory bank's preset N (see tinkertone(1)); the note stays",
                [](const V& v, Bytes& b) { return ShortMessage(b, 0xC0, v.first); }},
};

std::vector<SettingInfo> BuildSettings() {
  std::vector<SettingInfo> settings;
  for (const SoundParameter& p : SoundParameters()) {
    SettingInfo s{p.key,
                  KindOf(p),
                  p.words,
                  nullptr,
                  p.kind == ParameterKind::kInteger   ? kInteger
                  : p.kind == ParameterKind::kDecimal ? kDecimal
                                                      : nullptr,
                  p.setterRule};
    s.sound = &p;
    settings.push_back(s);
  }
  settings.insert(settings.end(), kOtherSettings.begin(), kOtherSettings.end());
  return settings;
}

const std::vector<SettingInfo>& Settings() {
  static const std::vector<SettingInfo> settings = BuildSettings();
  return settings;
}

std::string Accepted(const SettingInfo& setting) {
  switch (setting.kind) {
    case ValueKind::Decimal:
      return "a finite decimal number from -1000000 to 1000000";
    case ValueKind::Integer:
      return "an integer from -1000000 to 1000000";
    case ValueKind::SampleRate:
      return "an integer from 1000 to 192000";
    case ValueKind::Note:
      return "NOTE,VELOCITY: two integers from -1000000 to 1000000";
    case ValueKind::MidiByte:
      return "an integer from 0 to 127";
    case ValueKind::MidiPair:
      return "A:B, two integers from 0 to 127";
    case ValueKind::Bend:
      return "an integer from 0 to 16383 (8192 is centred)";
    case ValueKind::MidiChannel:
      return "omni or an integer from 1 to 16";
    case ValueKind::BendRange:
      return "an integer from 0 to " + std::to_string(NoteRules::kMaxBendRange);
    case ValueKind::Named: {
      std::string words;
      for (const NamedCode& n : setting.names) words += std::string(n.name) + ", ";
      return "one of " + words + "or an integer from -1000000 to 1000000";
    }
  }
  return {};
}

const char* Problem(NumberStatus status) {
  switch (status) {
    case NumberStatus::NotFinite:
      return "not a finite number";
    case NumberStatus::OutOfRange:
      return "out of range";
    default:
      return "malformed value";
  }
}

NumberStatus ParseIntegerValue(const std::string& text, int64_t min, int64_t max, int& value) {
  int64_t v = 0;
  const NumberStatus status = ParseInteger(text, min, max, v);
  if (status == NumberStatus::Ok) value = static_cast<int>(v);
  return status;
}

NumberStatus ParseValue(const SettingInfo& setting, const std::string& text, SettingValue& value) {
  switch (setting.kind) {
    case ValueKind::Decimal:
      return ParseDecimalAsFloat(text, kDecimalLimit, value.decimal);
    case ValueKind::Integer:
      return ParseIntegerValue(text, -kIntegerLimit, kIntegerLimit, value.first);
    case ValueKind::SampleRate:
      return ParseIntegerValue(text, kMinSampleRate, kMaxSampleRate, value.first);
    case ValueKind::Note: {
      const size_t comma = text.find(',');
      if (comma == std::string::npos) return NumberStatus::Malformed;
      const NumberStatus note =
          ParseIntegerValue(text.substr(0, comma), -kIntegerLimit, kIntegerLimit, value.first);
      if (note != NumberStatus::Ok) return note;
      return ParseIntegerValue(text.substr(comma + 1), -kIntegerLimit, kIntegerLimit, value.second);
    }
    case ValueKind::MidiByte:
      return ParseIntegerValue(text, 0, kMidiDataMax, value.first);
    case ValueKind::MidiPair: {
      const size_t colon = text.find(':');
      if (colon == std::string::npos) return NumberStatus::Malformed;
      const NumberStatus first = ParseIntegerValue(text.substr(0, colon), 0, kMidiDataMax, value.first);
      if (first != NumberStatus::Ok) return first;
      return ParseIntegerValue(text.substr(colon + 1), 0, kMidiDataMax, value.second);
    }
    case ValueKind::Bend:
      return ParseIntegerValue(text, 0, kBendMax, value.first);
    case ValueKind::MidiChannel:
      if (text == "omni") {
        value.first = NoteRules::kOmni;
        return NumberStatus::Ok;
      }
      return ParseIntegerValue(text, 1, NoteRules::kLastChannel, value.first);
    case ValueKind::BendRange:
      return ParseIntegerValue(text, 0, NoteRules::kMaxBendRange, value.first);
    case ValueKind::Named:
      for (const NamedCode& n : setting.names) {
        if (text == n.name) {
          value.first = n.code;
          return NumberStatus::Ok;
        }
      }
      return ParseIntegerValue(text, -kIntegerLimit, kIntegerLimit, value.first);
  }
  return NumberStatus::Malformed;
}

}  // namespace

std::span<const SettingInfo> AllSettings() { return Settings(); }

void ApplySetting(const SettingInfo& setting, CSynthEngine& engine, const SettingValue& value) {
  if (setting.sound) {
    // An integer's or a code's value is within the renderer's integer limit, which a float holds exactly.
    setting.sound->set(engine,
                       setting.kind == ValueKind::Decimal ? value.decimal : static_cast<float>(value.first));
  } else if (setting.apply) {
    setting.apply(engine, value);
  }
}

std::string ValueHelp(const SettingInfo& setting) {
  if (setting.kind == ValueKind::BendRange) return "N (0.." + std::to_string(NoteRules::kMaxBendRange) + ")";
  if (setting.kind != ValueKind::Named) return setting.valueHelp;
  std::string words;
  for (const NamedCode& n : setting.names) words += std::string(words.empty() ? "" : "|") + n.name;
  return words + " or N";
}

const SettingInfo* FindSetting(const std::string& name) {
  for (const SettingInfo& s : Settings()) {
    if (name == s.name) return &s;
  }
  return nullptr;
}

int ParseSettingValue(const SettingInfo& setting, const std::string& text, SettingValue& value,
                      std::string& problem) {
  const NumberStatus status = ParseValue(setting, text, value);
  if (status == NumberStatus::Ok) return 1;
  problem = std::string(Problem(status)) + "; expected " + Accepted(setting);
  return 0;
}
