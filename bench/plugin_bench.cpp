// The plugin's run, loaded through lilv from the staged bundle as a host loads it:
// one second of audio at 48000 Hz in 256-frame blocks, a note held throughout,
// reported as a multiple of real time ("realtime" = seconds of audio per second).
#include <benchmark/benchmark.h>
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/midi/midi.h>
#include <lv2/urid/urid.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "plugin/plugin_uri.h"

namespace {

constexpr int kRate = 48000;
constexpr int kBlock = 256;

// Gives each new URI the next number and a known one its old number, since emplace leaves an
// existing entry alone: the first URI gets 1, the second 2, the first again 1. Counting starts at
// 1 because LV2 reserves 0 for "no id".
LV2_URID Map(LV2_URID_Map_Handle handle, const char* uri) {
  auto& ids = *static_cast<std::map<std::string, LV2_URID>*>(handle);
  return ids.emplace(uri, static_cast<LV2_URID>(ids.size() + 1)).first->second;
}

void BM_PluginRunOneSecond(benchmark::State& state) {
  LilvWorld* world = lilv_world_new();
  LilvNode* path = lilv_new_string(world, TINKERTONE_LV2_PATH ":/usr/lib/lv2");
  // The search path must be set before the load below, which reads it.
  lilv_world_set_option(world, LILV_OPTION_LV2_PATH, path);
  lilv_world_load_all(world);
  LilvNode* uri = lilv_new_uri(world, kPluginUri);
  const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
  if (!plugin) {
    state.SkipWithError("the staged bundle is not found; build the plugin first");
    return;
  }
  // Declared ahead of the instance and alive until after it is freed, because the plugin is handed
  // a pointer to it.
  std::map<std::string, LV2_URID> ids;
  LV2_URID_Map map{&ids, Map};
  const LV2_Feature mapFeature{LV2_URID__map, &map};
  const LV2_Feature* features[] = {&mapFeature, nullptr};
  LilvInstance* instance = lilv_plugin_instantiate(plugin, kRate, features);

  const uint32_t ports = lilv_plugin_get_num_ports(plugin);
  std::vector<float> controls(ports);
  lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, controls.data());
  // Ports from 3 up each read their default from their own element. The plugin keeps these
  // addresses, so the vector must not be resized while the instance lives.
  for (uint32_t i = 3; i < ports; ++i) lilv_instance_connect_port(instance, i, &controls[i]);
  std::vector<float> out1(kBlock), out2(kBlock);
  lilv_instance_connect_port(instance, 1, out1.data());
  lilv_instance_connect_port(instance, 2, out2.data());
  // Atoms must start on a 64-bit boundary, hence the alignment.
  alignas(8) uint8_t buffer[256] = {};
  auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(buffer);
  lilv_instance_connect_port(instance, 0, sequence);
  lilv_instance_activate(instance);

  // The note once, then empty sequences: what a held note costs.
  const LV2_URID sequenceType = Map(&ids, LV2_ATOM__Sequence);
  lv2_atom_sequence_clear(sequence);
  sequence->atom.type = sequenceType;
  // The MIDI bytes sit directly behind the event header, where the append expects the body:
  // note-on, channel 1, key 69 (A at 440 Hz), velocity 100, at frame 0.
  struct {
    LV2_Atom_Event event;
    uint8_t midi[3];
  } note{{{0}, {3, Map(&ids, LV2_MIDI__MidiEvent)}}, {0x90, 69, 100}};
  lv2_atom_sequence_append_event(sequence, sizeof buffer, &note.event);
  lilv_instance_run(instance, kBlock);
  // Emptied after the one untimed block that delivers the note, or every timed block would strike
  // it again; no note-off follows, so it stays held.
  lv2_atom_sequence_clear(sequence);

  for (auto _ : state) {
    int frames = 0;
    while (frames < kRate) {
      // 48000 is not a multiple of 256: 187 full blocks leave a last one of 128 frames.
      const int n = kRate - frames < kBlock ? kRate - frames : kBlock;
      lilv_instance_run(instance, static_cast<uint32_t>(n));
      frames += n;
    }
    benchmark::DoNotOptimize(out1.data());
    benchmark::ClobberMemory();
  }
  // Each iteration renders one second of audio, so the rate is the real-time multiple: 5 ms per
  // iteration would report 200.
  state.counters["realtime"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);

  lilv_instance_deactivate(instance);
  lilv_instance_free(instance);
  lilv_node_free(uri);
  lilv_node_free(path);
  lilv_world_free(world);
}
BENCHMARK(BM_PluginRunOneSecond)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
