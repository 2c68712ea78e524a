/*
 * Runs the plugin inside the test process and turns timed MIDI messages into two growing lists of
 * float samples. The world finds the plugin and numbers the URIs; an instance keeps pointers into
 * that world, which therefore has to outlive it. Control values live in an array that the plugin
 * reads through its connected ports, so setting or loading them takes effect at the next run.
 * Rendering then goes block by block: select the events, refill the sequence buffer, run, append
 * the output.
 */
#include "tests/plugin/lilv_host.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>

#include <cstring>

#include "output/output_wave_file.h"
#include "plugin/plugin_uri.h"

CLilvWorld::CLilvWorld() {
  m_world = lilv_world_new();
  LilvNode* path = lilv_new_string(m_world, TINKERTONE_LV2_PATH ":/usr/lib/lv2");
  // The path has to be set before the load, which searches it for bundles.
  lilv_world_set_option(m_world, LILV_OPTION_LV2_PATH, path);
  lilv_node_free(path);
  lilv_world_load_all(m_world);
  LilvNode* uri = lilv_new_uri(m_world, kPluginUri);
  m_plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(m_world), uri);
  lilv_node_free(uri);
}

CLilvWorld::~CLilvWorld() { lilv_world_free(m_world); }

// Numbers start at 1 because 0 is not a valid URID. Entries are never removed, so size + 1 is
// always unused: the first URI gets 1, the second 2, and asking for the first again returns 1.
LV2_URID CLilvWorld::MapUri(LV2_URID_Map_Handle handle, const char* uri) {
  auto& urids = static_cast<CLilvWorld*>(handle)->m_urids;
  const auto found = urids.find(uri);
  if (found != urids.end()) return found->second;
  const LV2_URID id = static_cast<LV2_URID>(urids.size() + 1);
  urids.emplace(uri, id);
  return id;
}

// If the plugin is missing or refuses to start, m_instance stays null: Set, Disconnect and
// LoadPreset then return false, but RunBlock and Play need a loaded instance.
CLilvInstance::CLilvInstance(CLilvWorld& world, double rate, int maxBlock)
    : m_world(world.World()), m_map(world.Map()), m_plugin(world.Plugin()) {
  if (!m_plugin) return;
  LV2_URID_Map* map = world.Map();
  m_midiEvent = map->map(map->handle, LV2_MIDI__MidiEvent);
  m_sequence = map->map(map->handle, LV2_ATOM__Sequence);
  const LV2_Feature mapFeature{LV2_URID__map, map};
  const LV2_Feature* features[] = {&mapFeature, nullptr};
  m_instance = lilv_plugin_instantiate(m_plugin, rate, features);
  if (!m_instance) return;

  const uint32_t ports = lilv_plugin_get_num_ports(m_plugin);
  // One slot per port, so a port's index is also its slot. The plugin keeps pointers to these
  // floats, so the vector must not be resized once the ports are connected.
  m_controls.assign(ports, 0.0f);
  std::vector<float> defaults(ports);
  lilv_plugin_get_port_ranges_float(m_plugin, nullptr, nullptr, defaults.data());
  m_sequenceBuffer.assign(8192, 0);
  m_block1.assign(static_cast<size_t>(maxBlock), 0.0f);
  m_block2.assign(static_cast<size_t>(maxBlock), 0.0f);
  LilvNode* control = lilv_new_uri(world.World(), LV2_CORE__ControlPort);
  for (uint32_t i = 0; i < ports; ++i) {
    const LilvPort* port = lilv_plugin_get_port_by_index(m_plugin, i);
    if (lilv_port_is_a(m_plugin, port, control)) {
      m_controls[i] = defaults[i];
      lilv_instance_connect_port(m_instance, i, &m_controls[i]);
    }
  }
  lilv_node_free(control);
  lilv_instance_connect_port(m_instance, 0, m_sequenceBuffer.data());
  lilv_instance_connect_port(m_instance, 1, m_block1.data());
  lilv_instance_connect_port(m_instance, 2, m_block2.data());
  lilv_instance_activate(m_instance);
}

CLilvInstance::~CLilvInstance() {
  if (!m_instance) return;
  lilv_instance_deactivate(m_instance);
  lilv_instance_free(m_instance);
}

// After this, Set still returns true for the port, but the plugin no longer reads the slot it
// writes.
bool CLilvInstance::Disconnect(const std::string& symbol) {
  if (!m_instance) return false;
  LilvNode* name = lilv_new_string(m_world, symbol.c_str());
  const LilvPort* port = lilv_plugin_get_port_by_symbol(m_plugin, name);
  lilv_node_free(name);
  if (!port) return false;
  lilv_instance_connect_port(m_instance, lilv_port_get_index(m_plugin, port), nullptr);
  return true;
}

bool CLilvInstance::Set(const std::string& symbol, float value) {
  if (!m_instance) return false;
  LilvNode* name = lilv_new_string(m_world, symbol.c_str());
  const LilvPort* port = lilv_plugin_get_port_by_symbol(m_plugin, name);
  lilv_node_free(name);
  if (!port) return false;
  m_controls[lilv_port_get_index(m_plugin, port)] = value;
  return true;
}

bool CLilvInstance::LoadPreset(const std::string& uri) {
  if (!m_instance) return false;
  LilvNode* node = lilv_new_uri(m_world, uri.c_str());
  // The state can only be built once the preset's own data is in the world, so this comes first.
  lilv_world_load_resource(m_world, node);
  LilvState* state = lilv_state_new_from_world(m_world, m_map, node);
  lilv_node_free(node);
  if (!state) return false;
  // A number in the description reaches the host as the atom its literal makes:
  // a decimal a Float, a whole number an Int.
  struct Context {
    CLilvInstance* self;
    LV2_URID floatType, intType;
    bool ok;
  } context{this, m_map->map(m_map->handle, LV2_ATOM__Float), m_map->map(m_map->handle, LV2_ATOM__Int), true};
  // The callback runs for each port value and cannot stop the walk, so a false result can leave
  // the preset's other values applied.
  lilv_state_emit_port_values(
      state,
      [](const char* symbol, void* data, const void* value, uint32_t size, uint32_t type) {
        auto* c = static_cast<Context*>(data);
        float v = 0;
        if (type == c->floatType && size == sizeof v) {
          std::memcpy(&v, value, sizeof v);
        } else if (type == c->intType && size == sizeof(int32_t)) {
          int32_t i = 0;
          std::memcpy(&i, value, sizeof i);
          v = static_cast<float>(i);
        } else {
          c->ok = false;
          return;
        }
        // Set stands first so that it still runs after an earlier value has failed.
        c->ok = c->self->Set(symbol, v) && c->ok;
      },
      &context);
  lilv_state_free(state);
  return context.ok;
}

// `frames` must not exceed the constructor's maxBlock, the length of both output buffers.
void CLilvInstance::RunBlock(const std::vector<TimedMidi>& events, int frames) {
  auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(m_sequenceBuffer.data());
  const uint32_t capacity = static_cast<uint32_t>(m_sequenceBuffer.size() * sizeof(uint64_t));
  // Empties the sequence, or the previous block's events would play again.
  lv2_atom_sequence_clear(sequence);
  sequence->atom.type = m_sequence;
  sequence->body.unit = 0;
  sequence->body.pad = 0;
  for (const TimedMidi& e : events) {
    uint64_t storage[4] = {};  // an event header and up to 16 bytes of MIDI
    auto* event = reinterpret_cast<LV2_Atom_Event*>(storage);
    event->time.frames = e.frame;
    event->body.type = m_midiEvent;
    event->body.size = static_cast<uint32_t>(e.bytes.size());
    std::memcpy(event + 1, e.bytes.data(), e.bytes.size());
    lv2_atom_sequence_append_event(sequence, capacity, event);
  }
  lilv_instance_run(m_instance, static_cast<uint32_t>(frames));
  out1.insert(out1.end(), m_block1.begin(), m_block1.begin() + frames);
  out2.insert(out2.end(), m_block2.begin(), m_block2.begin() + frames);
}

// The last block may be short: 600 frames in blocks of 256 run as 256, 256 and 88. `block` must be
// positive for the loop to advance.
void CLilvInstance::Play(const std::vector<TimedMidi>& events, int64_t total, int block) {
  for (int64_t at = 0; at < total; at += block) {
    const int frames = static_cast<int>(total - at < block ? total - at : block);
    RunBlock(EventsIn(events, at, frames), frames);
  }
}

// The end is excluded, so an event on a boundary lands in one block only: with blocks of 256,
// frame 256 is left out of the first and becomes frame 0 of the second.
std::vector<TimedMidi> EventsIn(const std::vector<TimedMidi>& all, int64_t from, int frames) {
  std::vector<TimedMidi> in;
  for (const TimedMidi& e : all) {
    if (e.frame >= from && e.frame < from + frames) in.push_back({e.frame - from, e.bytes});
  }
  return in;
}

// The length comes from out1, so out2 must hold at least as many samples.
bool WriteFloatWave(const std::string& path, int rate, const std::vector<float>& out1,
                    const std::vector<float>& out2) {
  COutputWaveFile file;
  file.SetChannels(2);
  file.SetBitsPerSample(32);
  file.SetSampleRate(rate);
  file.Resize(static_cast<int>(out1.size()));
  file.SetPath(path);
  if (!file.Open()) return false;
  const int ok = file.Write(out1.data(), out2.data(), static_cast<int>(out1.size()));
  file.Close();
  return ok && file.GetError() == 0;
}
