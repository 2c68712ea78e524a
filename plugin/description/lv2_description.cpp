#include "plugin/description/lv2_description.h"

#include <algorithm>

#include <charconv>
#include <cmath>
#include <string>

#include "engine/panel_start_state.h"
#include "engine/parameters.h"
#include "engine/synth_engine.h"
#include "midi/note_rules.h"
#include "plugin/control_ports.h"
#include "plugin/plugin_uri.h"

namespace {

constexpr const char* kPrefixes =
    "@prefix atom:  <http://lv2plug.in/ns/ext/atom#> .\n"
    "@prefix doap:  <http://usefulinc.com/ns/doap#> .\n"
    "@prefix foaf:  <http://xmlns.com/foaf/0.1/> .\n"
    "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix midi:  <http://lv2plug.in/ns/ext/midi#> .\n"
    "@prefix pg:    <http://lv2plug.in/ns/ext/port-groups#> .\n"
    "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
    "@prefix rdf:   <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
    "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
    "@prefix urid:  <http://lv2plug.in/ns/ext/urid#> .\n";

// What the table does not say of a port: the master level's own texts.
constexpr const char* kMasterName = "Master";
constexpr const char* kMasterGroup = "Output";
constexpr const char* kMasterComment =
    "Output level of the instrument; MIDI controller 7 sets the same level.";

// The two ports of what the note rules hear: not sound parameters, not in presets.
constexpr const char* kMidiGroup = "MIDI";
constexpr NamedCode kChannelWords[] = {
    {"omni", 0, "Omni"},      {"1", 1, "Channel 1"},    {"2", 2, "Channel 2"},    {"3", 3, "Channel 3"},
    {"4", 4, "Channel 4"},    {"5", 5, "Channel 5"},    {"6", 6, "Channel 6"},    {"7", 7, "Channel 7"},
    {"8", 8, "Channel 8"},    {"9", 9, "Channel 9"},    {"10", 10, "Channel 10"}, {"11", 11, "Channel 11"},
    {"12", 12, "Channel 12"}, {"13", 13, "Channel 13"}, {"14", 14, "Channel 14"}, {"15", 15, "Channel 15"},
    {"16", 16, "Channel 16"},
};

std::string Uri(const std::string& uri) { return "<" + uri + ">"; }

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// The shortest text that reads back to the same float; a decimal port's always
// reads as a decimal.
std::string Number(float v, bool integer) {
  char buffer[32];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
  std::string text(buffer, r.ptr);
  if (!integer && text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

std::string GroupSymbol(const std::string& group) {
  std::string symbol;
  for (char c : group) {
    if (c >= 'A' && c <= 'Z')
      symbol += static_cast<char>(c - 'A' + 'a');
    else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
      symbol += c;
  }
  return symbol;
}

std::string GroupUri(const std::string& group) {
  return std::string(kPluginUri) + "#group-" + GroupSymbol(group);
}

// The LV2 unit of a row's unit, or of the bend range's.
const char* UnitUri(const std::string& unit) {
  if (unit == "semitones") return "units:semitone12TET";
  if (unit == "s") return "units:s";
  if (unit == "cents") return "units:cent";
  return "units:hz";
}

struct PortText {
  const char* name;
  const char* group;
  const char* comment;
  const char* unit;
  std::span<const NamedCode> words;
};

// The control port's text, by its place among the control ports.
PortText TextOf(int control) {
  const auto index = static_cast<uint32_t>(kPortFirstControl + control);
  for (const SoundParameter& p : SoundParameters()) {
    if (p.port == index) return {p.name, p.group, p.comment, p.unit, p.words};
  }
  if (index == kPortMaster) return {kMasterName, kMasterGroup, kMasterComment, nullptr, {}};
  if (index == kPortMidiChannel)
    return {"MIDI channel", kMidiGroup,
            "The one MIDI channel the instrument hears, or every channel (Omni, also when unconnected).",
            nullptr, kChannelWords};
  return {"Bend range",
          kMidiGroup,
          "Semitones a full pitch bend moves each way (2 when unconnected).",
          "semitones",
          {}};
}

std::string ControlPortText(int control, const ControlPort& port, float byDefault) {
  const PortText text = TextOf(control);
  std::string t = "\t] , [\n\t\ta lv2:InputPort , lv2:ControlPort ;\n";
  t += "\t\tlv2:index " + std::to_string(kPortFirstControl + control) + " ;\n";
  t += "\t\tlv2:symbol " + Quoted(port.symbol) + " ;\n";
  t += "\t\tlv2:name " + Quoted(text.name) + " ;\n";
  t += "\t\trdfs:comment " + Quoted(text.comment) + " ;\n";
  t += "\t\tpg:group " + Uri(GroupUri(text.group)) + " ;\n";
  t += "\t\tlv2:default " + Number(byDefault, port.integer) + " ;\n";
  t += "\t\tlv2:minimum " + Number(port.minimum, port.integer) + " ;\n";
  t += "\t\tlv2:maximum " + Number(port.maximum, port.integer);
  std::string properties;
  if (port.integer) properties = text.words.empty() ? "lv2:integer" : "lv2:integer , lv2:enumeration";
  if (port.connectionOptional)
    properties += std::string(properties.empty() ? "" : " , ") + "lv2:connectionOptional";
  if (!properties.empty()) t += " ;\n\t\tlv2:portProperty " + properties;
  if (text.unit) t += std::string(" ;\n\t\tunits:unit ") + UnitUri(text.unit);
  for (size_t i = 0; i < text.words.size(); ++i) {
    t += i == 0 ? " ;\n\t\tlv2:scalePoint [\n" : " , [\n";
    t += "\t\t\trdfs:label " + Quoted(text.words[i].label) + " ;\n";
    t += "\t\t\trdf:value " + std::to_string(text.words[i].code) + "\n\t\t]";
  }
  return t + "\n";
}

std::string GroupsText() {
  std::vector<std::string> groups;
  for (int i = 0; i < kControlPortCount; ++i) {
    const std::string group = TextOf(i).group;
    if (std::find(groups.begin(), groups.end(), group) == groups.end()) groups.push_back(group);
  }
  std::string t;
  for (const std::string& group : groups) {
    t += "\n" + Uri(GroupUri(group)) + "\n\ta pg:Group ;\n\tlv2:symbol " + Quoted(GroupSymbol(group)) +
         " ;\n\tlv2:name " + Quoted(group) + " .\n";
  }
  return t;
}

}  // namespace

std::string PresetUriPart(const std::string& fileName) {
  std::string stem = fileName;
  const size_t slash = stem.rfind('/');
  if (slash != std::string::npos) stem = stem.substr(slash + 1);
  if (stem.ends_with(kPresetExtension)) stem.resize(stem.size() - std::string(kPresetExtension).size());
  std::string part;
  for (char c : stem) {
    if (c >= 'A' && c <= 'Z')
      part += static_cast<char>(c - 'A' + 'a');
    else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-')
      part += c;
    else
      part += '-';
  }
  return part;
}

std::string PresetUri(const BankPreset& preset) {
  return std::string(kPluginUri) + "#preset-" + PresetUriPart(preset.fileStem);
}

std::string PresetFileName(const BankPreset& preset) {
  return "preset-" + PresetUriPart(preset.fileStem) + ".ttl";
}

std::string PluginDescription() {
  // Each default is the engine's value after the panel's start-up calls, the note ended.
  CSynthEngine engine;
  NoteRules rules(engine);
  ApplyPanelStart(engine);
  engine.NoteOff();

  std::string t = kPrefixes;
  t += "\n# Tinkertone as an instrument: MIDI in, two audio outputs, and the panel's\n"
       "# controls in the engine's own units. Generated from the table of sound\n"
       "# parameters at build time.\n";
  t += Uri(kPluginUri) + "\n";
  // A doap:Project too: the licence, maintainer and short description are a project's.
  t += "\ta lv2:Plugin , lv2:InstrumentPlugin , doap:Project ;\n";
  t += "\tdoap:name \"Tinkertone\" ;\n";
  t += "\tdoap:shortdesc \"Small synthesizer: two oscillators and an LFO\" ;\n";
  t += "\trdfs:comment \"Two oscillators and an LFO: the classic monophonic voice with last note priority, "
       "or up to 32 voices with an envelope and the sustain pedal.\" ;\n";
  t += "\tdoap:license " + Uri(std::string("https://spdx.org/licenses/") + TINKERTONE_LICENCE) + " ;\n";
  t += "\tdoap:maintainer [\n\t\ta foaf:Person ;\n\t\tfoaf:name " + Quoted(TINKERTONE_MAINTAINER_NAME) +
       " ;\n\t\tfoaf:mbox " + Uri(std::string("mailto:") + TINKERTONE_MAINTAINER_EMAIL) +
       " ;\n\t\tfoaf:homepage " + Uri(TINKERTONE_HOMEPAGE) + "\n\t] ;\n";
  // Set by the build from the project's version (see the top CMakeLists.txt).
  t += "\tlv2:minorVersion " + std::to_string(TINKERTONE_LV2_MINOR_VERSION) + " ;\n";
  t += "\tlv2:microVersion " + std::to_string(TINKERTONE_LV2_MICRO_VERSION) + " ;\n";
  t += "\tlv2:requiredFeature urid:map ;\n";
  t += "\tlv2:optionalFeature lv2:hardRTCapable ;\n";
  t += "\tlv2:port [\n"
       "\t\ta lv2:InputPort , atom:AtomPort ;\n"
       "\t\tatom:bufferType atom:Sequence ;\n"
       "\t\tatom:supports midi:MidiEvent ;\n"
       "\t\tlv2:designation lv2:control ;\n"
       "\t\tlv2:index 0 ;\n"
       "\t\tlv2:symbol \"midi_in\" ;\n"
       "\t\tlv2:name \"MIDI in\"\n"
       "\t] , [\n"
       "\t\ta lv2:OutputPort , lv2:AudioPort ;\n"
       "\t\tlv2:index 1 ;\n"
       "\t\tlv2:symbol \"out_1\" ;\n"
       "\t\tlv2:name \"Out 1\"\n"
       "\t] , [\n"
       "\t\ta lv2:OutputPort , lv2:AudioPort ;\n"
       "\t\tlv2:index 2 ;\n"
       "\t\tlv2:symbol \"out_2\" ;\n"
       "\t\tlv2:name \"Out 2\"\n";
  const auto ports = AllControlPorts();
  for (int i = 0; i < kControlPortCount; ++i)
    t += ControlPortText(i, ports[i], ports[i].current(engine, rules));
  t += "\t] .\n";
  return t + GroupsText();
}

std::string PresetDescription(const BankPreset& preset) {
  std::string t = kPrefixes;
  t += "\n" + Uri(PresetUri(preset)) + "\n\ta pset:Preset ;\n\tlv2:appliesTo " + Uri(kPluginUri) + " ;\n";
  t += "\trdfs:label " + Quoted(preset.preset.name) + " ;\n\tlv2:port [\n";
  const auto rows = SoundParameters();
  for (int i = 0; i < kSoundParameterCount; ++i) {
    t += i == 0 ? "" : "\t] , [\n";
    t += "\t\tlv2:symbol " + Quoted(rows[i].symbol) + " ;\n";
    t += "\t\tpset:value " + Number(preset.preset.values[i], rows[i].kind != ParameterKind::kDecimal) + "\n";
  }
  return t + "\t] .\n";
}

std::string ManifestDescription(const std::vector<BankPreset>& bank) {
  std::string t = kPrefixes;
  t += "\n" + Uri(kPluginUri) +
       "\n\ta lv2:Plugin ;\n\tlv2:binary <tinkertone.so> ;\n\trdfs:seeAlso <tinkertone.ttl> .\n";
  for (const BankPreset& preset : bank) {
    t += "\n" + Uri(PresetUri(preset)) + "\n\ta pset:Preset ;\n\tlv2:appliesTo " + Uri(kPluginUri) +
         " ;\n\trdfs:seeAlso <" + PresetFileName(preset) + "> .\n";
  }
  return t;
}
