// What held notes cost: the staged plugin against another LV2 instrument (the URI
// given, JX10 from bench/voices_bench.sh), both loaded through lilv in this one
// process. At 48000 Hz in 256-frame blocks, 0, 1, 4, 8 and 16 notes struck in the
// first block and held; each measurement is a fresh instance, one second of
// warm-up, then the thread's CPU time of ten seconds of run() calls, then one
// second more whose level shows that the notes sound. Five rounds,
// the plugins and note counts interleaved, so that the machine's load falls on
// both alike. Prints min/median/max, the per-voice cost (N notes less none, over
// N, within one round), the ratios and the verdicts on the two goals.
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/urid/urid.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "plugin/plugin_uri.h"

namespace {

constexpr int kRate = 48000;
constexpr int kBlock = 256;
constexpr int kWarmUpBlocks = kRate / kBlock;         // 1 s
constexpr int kMeasuredBlocks = 10 * kRate / kBlock;  // 10 s exactly
constexpr int kCheckedBlocks = kRate / kBlock;        // 1 s after, for the output's level
constexpr double kMeasuredSeconds = static_cast<double>(kMeasuredBlocks) * kBlock / kRate;
constexpr int kRounds = 5;
constexpr int kNoteCounts[] = {0, 1, 4, 8, 16};
constexpr int kNoteCountsSize = sizeof kNoteCounts / sizeof kNoteCounts[0];

using PortValues = std::vector<std::pair<std::string, float>>;

// The plugin in poly with both oscillators sawtooth at level 1 and in tune; JX10
// with one oscillator and its filter open. Both envelopes hold at full level and
// nothing modulates, so that what differs is the cost of a voice.
const PortValues kTinkertonePorts = {
    {"voice_mode", 1}, {"voice_count", 16}, {"osc1_waveform", 1}, {"osc2_waveform", 1},   {"osc1_level", 1},
    {"osc2_level", 1}, {"osc2_tune", 0},    {"amp_sustain", 1},   {"lfo_destination", 0}, {"lfo_depth", 0}};
const PortValues kOtherPorts = {{"glide", 0},    {"osc_mix", 0},    {"vibrato", 0.5f}, {"vcf_freq", 1},
                                {"vcf_reso", 0}, {"vcf_env", 0.5f}, {"vcf_lfo", 0},    {"vcf_vel", 0},
                                {"noise", 0},    {"env_att", 0},    {"env_sus", 1},    {"octave", 0.5f},
                                {"tuning", 0.5f}};

struct Contender {
  const LilvPlugin* plugin;
  std::string name;
  PortValues ports;      // those the plugin has
  bool skipped = false;  // a port asked for that it lacks
};

class UridMap {
 public:
  LV2_URID_Map* Feature() { return &m_map; }
  LV2_URID Id(const char* uri) { return MapUri(this, uri); }

 private:
  static LV2_URID MapUri(LV2_URID_Map_Handle handle, const char* uri) {
    auto& ids = static_cast<UridMap*>(handle)->m_ids;
    return ids.emplace(uri, static_cast<LV2_URID>(ids.size() + 1)).first->second;
  }
  std::map<std::string, LV2_URID> m_ids;
  LV2_URID_Map m_map{this, MapUri};
};

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// `count` distinct keys from C3 to C5, the ends included; one note is middle C.
std::vector<uint8_t> HeldNotes(int count) {
  if (count == 1) return {60};
  std::vector<uint8_t> notes;
  for (int i = 0; i < count; ++i)
    notes.push_back(static_cast<uint8_t>(48 + std::lround(24.0 * i / (count - 1))));
  return notes;
}

struct Measurement {
  double cpuMsPerSecond;  // CPU milliseconds of run() per second of audio
  double rms;             // of both outputs over the second after, to show the notes sound
};

// The plugin's ports connected as a host connects them: every control input at its
// default unless set, audio outputs to buffers, the atom input to a MIDI sequence.
class Instance {
 public:
  Instance(LilvWorld* world, const Contender& c, UridMap& urids)
      : m_plugin(c.plugin), m_sequenceBuffer(1024, 0), m_midiEvent(urids.Id(LV2_MIDI__MidiEvent)) {
    const LV2_Feature mapFeature{LV2_URID__map, urids.Feature()};
    const LV2_Feature* features[] = {&mapFeature, nullptr};
    m_instance = lilv_plugin_instantiate(m_plugin, kRate, features);
    if (!m_instance) return;
    const uint32_t ports = lilv_plugin_get_num_ports(m_plugin);
    m_controls.assign(ports, 0.0f);
    lilv_plugin_get_port_ranges_float(m_plugin, nullptr, nullptr, m_controls.data());
    LilvNode* control = lilv_new_uri(world, LV2_CORE__ControlPort);
    LilvNode* audio = lilv_new_uri(world, LV2_CORE__AudioPort);
    LilvNode* atom = lilv_new_uri(world, LV2_ATOM__AtomPort);
    LilvNode* input = lilv_new_uri(world, LV2_CORE__InputPort);
    m_outputs.reserve(ports);
    for (uint32_t i = 0; i < ports; ++i) {
      const LilvPort* port = lilv_plugin_get_port_by_index(m_plugin, i);
      const bool isInput = lilv_port_is_a(m_plugin, port, input);
      if (lilv_port_is_a(m_plugin, port, control)) {
        if (std::isnan(m_controls[i])) m_controls[i] = 0.0f;
        lilv_instance_connect_port(m_instance, i, &m_controls[i]);
      } else if (lilv_port_is_a(m_plugin, port, audio) && !isInput) {
        m_outputs.emplace_back(kBlock, 0.0f);
        lilv_instance_connect_port(m_instance, i, m_outputs.back().data());
      } else if (lilv_port_is_a(m_plugin, port, atom) && isInput) {
        lilv_instance_connect_port(m_instance, i, m_sequenceBuffer.data());
      }
    }
    for (LilvNode* n : {control, audio, atom, input}) lilv_node_free(n);
    for (const auto& [symbol, value] : c.ports) {
      LilvNode* name = lilv_new_string(world, symbol.c_str());
      m_controls[lilv_port_get_index(m_plugin, lilv_plugin_get_port_by_symbol(m_plugin, name))] = value;
      lilv_node_free(name);
    }
    m_sequenceType = urids.Id(LV2_ATOM__Sequence);
    lilv_instance_activate(m_instance);
  }
  ~Instance() {
    if (!m_instance) return;
    lilv_instance_deactivate(m_instance);
    lilv_instance_free(m_instance);
  }
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  bool Loaded() const { return m_instance != nullptr; }

  Measurement Measure(int noteCount) {
    auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(m_sequenceBuffer.data());
    const uint32_t capacity = static_cast<uint32_t>(m_sequenceBuffer.size() * sizeof(uint64_t));
    lv2_atom_sequence_clear(sequence);
    sequence->atom.type = m_sequenceType;
    for (uint8_t note : HeldNotes(noteCount)) {
      struct {
        LV2_Atom_Event event;
        uint8_t midi[3];
      } on{{{0}, {3, m_midiEvent}}, {0x90, note, 100}};
      lv2_atom_sequence_append_event(sequence, capacity, &on.event);
    }
    lilv_instance_run(m_instance, kBlock);
    lv2_atom_sequence_clear(sequence);
    for (int b = 1; b < kWarmUpBlocks; ++b) lilv_instance_run(m_instance, kBlock);

    // Two clock reads around the whole stretch: one per block would cost a
    // system call each, as much as an idle plugin's run.
    const double before = ThreadCpuSeconds();
    for (int b = 0; b < kMeasuredBlocks; ++b) lilv_instance_run(m_instance, kBlock);
    const double cpu = ThreadCpuSeconds() - before;

    double squares = 0.0;
    for (int b = 0; b < kCheckedBlocks; ++b) {
      lilv_instance_run(m_instance, kBlock);
      for (const std::vector<float>& out : m_outputs) {
        for (float s : out) squares += static_cast<double>(s) * s;
      }
    }
    const double samples =
        static_cast<double>(kCheckedBlocks) * kBlock * std::max<size_t>(m_outputs.size(), 1);
    return {cpu * 1000.0 / kMeasuredSeconds, std::sqrt(squares / samples)};
  }

 private:
  const LilvPlugin* m_plugin;
  LilvInstance* m_instance = nullptr;
  std::vector<float> m_controls;
  std::vector<std::vector<float>> m_outputs;
  std::vector<uint64_t> m_sequenceBuffer;  // 8-byte aligned, as atoms are
  LV2_URID m_midiEvent, m_sequenceType = 0;
};

// The plugin by URI with the port values it has; a warning line for each it lacks.
bool Find(LilvWorld* world, const char* uri, const PortValues& wanted, Contender& c) {
  LilvNode* node = lilv_new_uri(world, uri);
  c.plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), node);
  lilv_node_free(node);
  if (!c.plugin) {
    std::fprintf(stderr, "no LV2 plugin %s\n", uri);
    return false;
  }
  LilvNode* name = lilv_plugin_get_name(c.plugin);
  c.name = lilv_node_as_string(name);
  lilv_node_free(name);
  for (const auto& [symbol, value] : wanted) {
    LilvNode* s = lilv_new_string(world, symbol.c_str());
    if (lilv_plugin_get_port_by_symbol(c.plugin, s)) {
      c.ports.emplace_back(symbol, value);
    } else {
      std::printf("warning: %s has no port %s; skipped\n", c.name.c_str(), symbol.c_str());
      c.skipped = true;
    }
    lilv_node_free(s);
  }
  return true;
}

struct Spread {
  double min, median, max;
};

Spread SpreadOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return {v.front(), v[v.size() / 2], v.back()};
}

const char* Verdict(double ratio, double goal) { return ratio <= goal ? "met" : "NOT met"; }

int IndexOf(int notes) {
  return static_cast<int>(std::find(std::begin(kNoteCounts), std::end(kNoteCounts), notes) -
                          std::begin(kNoteCounts));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OTHER_PLUGIN_URI\n", argv[0]);
    return 2;
  }
  LilvWorld* world = lilv_world_new();
  LilvNode* path = lilv_new_string(world, TINKERTONE_LV2_PATH ":/usr/lib/lv2");
  lilv_world_set_option(world, LILV_OPTION_LV2_PATH, path);
  lilv_node_free(path);
  lilv_world_load_all(world);
  Contender contenders[2];
  if (!Find(world, kPluginUri, kTinkertonePorts, contenders[0]) ||
      !Find(world, argv[1], kOtherPorts, contenders[1])) {
    lilv_world_free(world);
    return 1;
  }
  UridMap urids;
  std::fflush(stdout);

  // cost[contender][note count][round], rms likewise
  std::vector<double> cost[2][kNoteCountsSize], rms[2][kNoteCountsSize];
  for (int round = 0; round < kRounds; ++round) {
    for (int n = 0; n < kNoteCountsSize; ++n) {
      for (int k = 0; k < 2; ++k) {
        const int c = (round + k) % 2;  // each plugin goes first in alternate rounds
        Instance instance(world, contenders[c], urids);
        if (!instance.Loaded()) {
          std::fprintf(stderr, "%s did not instantiate\n", contenders[c].name.c_str());
          return 1;
        }
        const Measurement m = instance.Measure(kNoteCounts[n]);
        if (kNoteCounts[n] > 0 && m.rms == 0.0) {
          std::printf("warning: %s is silent with %d notes held\n", contenders[c].name.c_str(),
                      kNoteCounts[n]);
        }
        cost[c][n].push_back(m.cpuMsPerSecond);
        rms[c][n].push_back(m.rms);
      }
    }
    std::fprintf(stderr, "round %d of %d done\n", round + 1, kRounds);
  }

  std::printf(
      "\nCPU ms of run() per second of audio, %d Hz, %d-frame blocks, %.0f s per measurement, %d rounds\n",
      kRate, kBlock, kMeasuredSeconds, kRounds);
  std::printf("%-12s %5s %9s %9s %9s %11s\n", "plugin", "notes", "min", "median", "max", "output rms");
  for (int c = 0; c < 2; ++c) {
    for (int n = 0; n < kNoteCountsSize; ++n) {
      const Spread s = SpreadOf(cost[c][n]);
      std::printf("%-12s %5d %9.4f %9.4f %9.4f %11.4f\n", contenders[c].name.c_str(), kNoteCounts[n], s.min,
                  s.median, s.max, SpreadOf(rms[c][n]).median);
    }
  }

  // Per voice within each round: (N notes - none) / N.
  Spread perVoice[2][kNoteCountsSize];
  std::printf("\nPer voice, CPU ms per second of audio, (N notes - none) / N in each round\n");
  std::printf("%-12s %5s %9s %9s %9s\n", "plugin", "notes", "min", "median", "max");
  for (int c = 0; c < 2; ++c) {
    for (int n = 1; n < kNoteCountsSize; ++n) {
      std::vector<double> v;
      for (int r = 0; r < kRounds; ++r) v.push_back((cost[c][n][r] - cost[c][0][r]) / kNoteCounts[n]);
      perVoice[c][n] = SpreadOf(v);
      std::printf("%-12s %5d %9.4f %9.4f %9.4f\n", contenders[c].name.c_str(), kNoteCounts[n],
                  perVoice[c][n].min, perVoice[c][n].median, perVoice[c][n].max);
    }
  }

  const std::string& us = contenders[0].name;
  const std::string& them = contenders[1].name;
  std::printf("\nRatios %s / %s of the medians\n", us.c_str(), them.c_str());
  std::printf("%5s %9s %10s\n", "notes", "total", "per voice");
  for (int n = 0; n < kNoteCountsSize; ++n) {
    const double total = SpreadOf(cost[0][n]).median / SpreadOf(cost[1][n]).median;
    if (n == 0) {
      std::printf("%5d %9.3f %10s\n", kNoteCounts[n], total, "-");
    } else {
      std::printf("%5d %9.3f %10.3f\n", kNoteCounts[n], total, perVoice[0][n].median / perVoice[1][n].median);
    }
  }

  const int k16 = IndexOf(16), k8 = IndexOf(8);
  const double voiceRatio = perVoice[0][k16].median / perVoice[1][k8].median;
  const double idle0 = SpreadOf(cost[0][0]).median, idle1 = SpreadOf(cost[1][0]).median;
  std::printf("\nGoal: per voice at 16 notes at most 1.0x %s's per voice at 8 (its limit)\n", them.c_str());
  std::printf("  %s %.4f, %s %.4f ms/s: %.3fx, %s\n", us.c_str(), perVoice[0][k16].median, them.c_str(),
              perVoice[1][k8].median, voiceRatio, Verdict(voiceRatio, 1.0));
  std::printf("Goal: no note sounding at most 2x %s's cost with no note\n", them.c_str());
  std::printf("  %s %.4f, %s %.4f ms/s: %.3fx, %s\n", us.c_str(), idle0, them.c_str(), idle1, idle0 / idle1,
              Verdict(idle0 / idle1, 2.0));
  for (const Contender& c : contenders) {
    if (c.skipped)
      std::printf("(%s lacked ports asked for: these figures are not of the voices compared)\n",
                  c.name.c_str());
  }
  lilv_world_free(world);
  return 0;
}
