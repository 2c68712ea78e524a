// What a host reads from the bundle's description agrees with the plugin's code: an
// instrument that needs urid:map, MIDI in, two audio outputs, then the control
// ports in the plugin's order with its ranges, and defaults equal to the engine's
// values after the panel's start-up calls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "engine/panel_start_state.h"
#include "engine/synth_engine.h"
#include "midi/note_rules.h"
#include "plugin/control_ports.h"
#include "plugin/tinkertone_plugin.h"
#include "tests/plugin/lilv_host.h"

namespace {

bool HasUri(const LilvNodes* nodes, const char* uri) {
  LILV_FOREACH(nodes, i, nodes) {
    if (std::strcmp(lilv_node_as_uri(lilv_nodes_get(nodes, i)), uri) == 0) return true;
  }
  return false;
}

std::string Str(LilvNode* node) {
  std::string s = node ? lilv_node_as_string(node) : "";
  lilv_node_free(node);
  return s;
}

TEST(PluginDescription, IsAnInstrumentThatNeedsOnlyUridMap) {
  CLilvWorld world;
  const LilvPlugin* plugin = world.Plugin();
  ASSERT_NE(plugin, nullptr) << "the staged bundle is not found in " TINKERTONE_LV2_PATH;
  EXPECT_STREQ(lilv_node_as_uri(lilv_plugin_class_get_uri(lilv_plugin_get_class(plugin))),
               "http://lv2plug.in/ns/lv2core#InstrumentPlugin");
  LilvNodes* required = lilv_plugin_get_required_features(plugin);
  EXPECT_EQ(lilv_nodes_size(required), 1u);
  EXPECT_TRUE(HasUri(required, "http://lv2plug.in/ns/ext/urid#map"));
  lilv_nodes_free(required);
  LilvNodes* optional = lilv_plugin_get_optional_features(plugin);
  EXPECT_TRUE(HasUri(optional, "http://lv2plug.in/ns/lv2core#hardRTCapable"));
  lilv_nodes_free(optional);
  EXPECT_TRUE(lilv_plugin_verify(plugin));
  EXPECT_EQ(lilv_plugin_get_num_ports(plugin), kPortFirstControl + kControlPortCount);
}

TEST(PluginDescription, PortsMatchTheCodeAndTheStartingEngine) {
  CLilvWorld world;
  LilvWorld* w = world.World();
  const LilvPlugin* plugin = world.Plugin();
  ASSERT_NE(plugin, nullptr);
  CSynthEngine engine;
  NoteRules rules(engine);
  ApplyPanelStart(engine);
  engine.NoteOff();

  LilvNode* audio = lilv_new_uri(w, LILV_URI_AUDIO_PORT);
  LilvNode* atom = lilv_new_uri(w, "http://lv2plug.in/ns/ext/atom#AtomPort");
  LilvNode* output = lilv_new_uri(w, LILV_URI_OUTPUT_PORT);
  LilvNode* input = lilv_new_uri(w, LILV_URI_INPUT_PORT);
  LilvNode* control = lilv_new_uri(w, LILV_URI_CONTROL_PORT);
  LilvNode* midi = lilv_new_uri(w, "http://lv2plug.in/ns/ext/midi#MidiEvent");
  LilvNode* integer = lilv_new_uri(w, "http://lv2plug.in/ns/lv2core#integer");
  LilvNode* enumeration = lilv_new_uri(w, "http://lv2plug.in/ns/lv2core#enumeration");
  LilvNode* unit = lilv_new_uri(w, "http://lv2plug.in/ns/extensions/units#unit");
  LilvNode* optional = lilv_new_uri(w, "http://lv2plug.in/ns/lv2core#connectionOptional");

  const LilvPort* midiIn = lilv_plugin_get_port_by_index(plugin, kPortMidiIn);
  EXPECT_TRUE(lilv_port_is_a(plugin, midiIn, atom) && lilv_port_is_a(plugin, midiIn, input));
  EXPECT_TRUE(lilv_port_supports_event(plugin, midiIn, midi));
  EXPECT_EQ(lilv_node_as_string(lilv_port_get_symbol(plugin, midiIn)), std::string("midi_in"));
  for (uint32_t i : {kPortOut1, kPortOut2}) {
    const LilvPort* out = lilv_plugin_get_port_by_index(plugin, i);
    EXPECT_TRUE(lilv_port_is_a(plugin, out, audio) && lilv_port_is_a(plugin, out, output));
    EXPECT_EQ(lilv_node_as_string(lilv_port_get_symbol(plugin, out)), "out_" + std::to_string(i));
  }

  const auto ports = AllControlPorts();
  for (int i = 0; i < kControlPortCount; ++i) {
    const ControlPort& expected = ports[i];
    SCOPED_TRACE(expected.symbol);
    const LilvPort* port = lilv_plugin_get_port_by_index(plugin, kPortFirstControl + i);
    ASSERT_NE(port, nullptr);
    EXPECT_TRUE(lilv_port_is_a(plugin, port, control) && lilv_port_is_a(plugin, port, input));
    EXPECT_EQ(lilv_node_as_string(lilv_port_get_symbol(plugin, port)), std::string(expected.symbol));
    LilvNode *def = nullptr, *min = nullptr, *max = nullptr;
    lilv_port_get_range(plugin, port, &def, &min, &max);
    ASSERT_TRUE(def && min && max);
    EXPECT_EQ(lilv_node_as_float(min), expected.minimum);
    EXPECT_EQ(lilv_node_as_float(max), expected.maximum);
    EXPECT_EQ(lilv_node_as_float(def), expected.current(engine, rules)) << "not the engine's starting value";
    lilv_node_free(def);
    lilv_node_free(min);
    lilv_node_free(max);
    EXPECT_EQ(lilv_port_has_property(plugin, port, integer), expected.integer);
    LilvScalePoints* points = lilv_port_get_scale_points(plugin, port);
    const bool isEnumeration = lilv_port_has_property(plugin, port, enumeration);
    if (isEnumeration) {
      // One point per code, from the minimum to the maximum.
      EXPECT_EQ(lilv_scale_points_size(points),
                static_cast<unsigned>(expected.maximum - expected.minimum + 1));
    }
    lilv_scale_points_free(points);
    const std::string symbol = expected.symbol;
    const bool inHz = symbol.ends_with("_rate") || symbol == "detune" || symbol == "tuning_reference";
    const bool inSeconds = symbol == "amp_attack" || symbol == "amp_decay" || symbol == "amp_release";
    LilvNodes* units = lilv_port_get_value(plugin, port, unit);
    EXPECT_EQ(units && HasUri(units, "http://lv2plug.in/ns/extensions/units#hz"), inHz);
    EXPECT_EQ(units && HasUri(units, "http://lv2plug.in/ns/extensions/units#s"), inSeconds);
    EXPECT_EQ(units && HasUri(units, "http://lv2plug.in/ns/extensions/units#cent"), symbol == "osc2_tune");
    lilv_nodes_free(units);
    EXPECT_EQ(isEnumeration, symbol.ends_with("waveform") || symbol == "lfo_destination" ||
                                 symbol == "midi_channel" || symbol == "voice_mode" ||
                                 symbol.ends_with("band_limit"));
    // What the note rules hear comes after the master level, and so does every later
    // row's port: each of them may be left unconnected.
    const bool heard = symbol == "midi_channel" || symbol == "bend_range";
    const uint32_t index = kPortFirstControl + static_cast<uint32_t>(i);
    EXPECT_EQ(heard, index == kPortMidiChannel || index == kPortBendRange);
    EXPECT_EQ(lilv_port_has_property(plugin, port, optional), index > kPortMaster);
    EXPECT_EQ(expected.connectionOptional, index > kPortMaster);
  }
  for (LilvNode* n : {audio, atom, output, input, control, midi, integer, enumeration, unit, optional})
    lilv_node_free(n);
}

// The names a host shows for the enumerations are the engine's own, in code order.
TEST(PluginDescription, EnumerationsNameTheEngineCodes) {
  CLilvWorld world;
  const LilvPlugin* plugin = world.Plugin();
  ASSERT_NE(plugin, nullptr);
  const struct {
    const char* symbol;
    std::vector<std::string> names;
  } cases[] = {
      {"osc1_waveform", {"Sine", "Sawtooth", "Triangle", "Pulse", "PWM", "Noise"}},
      {"osc2_waveform", {"Sine", "Sawtooth", "Triangle", "Pulse", "PWM", "Noise"}},
      {"lfo_waveform", {"Sine", "Square", "Ramp up", "Ramp down", "Sample and hold"}},
      {"lfo_destination", {"None", "Amplitude", "Frequency"}},
      {"voice_mode", {"Classic", "Poly", "Mono", "Legato"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.symbol);
    LilvNode* symbol = lilv_new_string(world.World(), c.symbol);
    const LilvPort* port = lilv_plugin_get_port_by_symbol(plugin, symbol);
    lilv_node_free(symbol);
    ASSERT_NE(port, nullptr);
    std::vector<std::string> names(c.names.size());
    LilvScalePoints* points = lilv_port_get_scale_points(plugin, port);
    LILV_FOREACH(scale_points, i, points) {
      const LilvScalePoint* p = lilv_scale_points_get(points, i);
      const int code = lilv_node_as_int(lilv_scale_point_get_value(p));
      ASSERT_TRUE(code >= 0 && code < static_cast<int>(names.size()));
      names[code] = lilv_node_as_string(lilv_scale_point_get_label(p));
    }
    lilv_scale_points_free(points);
    EXPECT_EQ(names, c.names);
  }
  EXPECT_EQ(Str(lilv_plugin_get_name(plugin)), "Tinkertone");
}

// Every sound row's port, the voice pool's included, in the plugin itself: a value
// reaches the engine, a NaN leaves the value the port gave last, and what lies
// beyond the range (infinities too) goes to its end.
TEST(PluginControls, EveryRowsPortKeepsItsPreviousValueOnNaNAndClampsTheRest) {
  TinkertonePlugin plugin(48000, 1);
  CSynthEngine& engine = plugin.Engine();
  float controls[kPortFirstControl + kControlPortCount] = {};
  float out1[16], out2[16];
  plugin.Connect(kPortOut1, out1);
  plugin.Connect(kPortOut2, out2);
  for (const SoundParameter& row : SoundParameters()) {
    controls[row.port] = row.get(engine);
    plugin.Connect(row.port, &controls[row.port]);
  }
  plugin.Activate();
  const float kInf = std::numeric_limits<float>::infinity();
  for (const SoundParameter& row : SoundParameters()) {
    SCOPED_TRACE(row.key);
    float& control = controls[row.port];
    const float value = row.get(engine) == row.maximum ? row.minimum : row.maximum;
    const float span = row.maximum - row.minimum;
    const struct {
      float given;
      float held;
    } steps[] = {{value, value},
                 {std::numeric_limits<float>::quiet_NaN(), value},
                 {row.maximum + span, row.maximum},
                 {std::numeric_limits<float>::quiet_NaN(), row.maximum},
                 {-kInf, row.minimum},
                 {kInf, row.maximum},
                 {row.minimum - span, row.minimum}};
    for (const auto& step : steps) {
      control = step.given;
      plugin.Run(16);
      EXPECT_EQ(row.get(engine), step.held) << "after " << step.given;
    }
  }
}

}  // namespace
