#pragma once
// A small offline LV2 host on lilv, for tests: it loads the staged bundle by the
// plugin's URI, feeds MIDI at given frames in host blocks of a given length and
// collects the two outputs.
#include <lilv/lilv.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct TimedMidi {
  int64_t frame;  // from the start of the render
  std::vector<unsigned char> bytes;
};

class CLilvWorld {
 public:
  // Looks in the staged bundle's folder and the system's LV2 folder (for the core
  // vocabulary).
  CLilvWorld();
  ~CLilvWorld();
  CLilvWorld(const CLilvWorld&) = delete;
  CLilvWorld& operator=(const CLilvWorld&) = delete;

  LilvWorld* World() { return m_world; }
  const LilvPlugin* Plugin() const { return m_plugin; }  // null when not found
  LV2_URID_Map* Map() { return &m_map; }

 private:
  static LV2_URID MapUri(LV2_URID_Map_Handle handle, const char* uri);

  LilvWorld* m_world = nullptr;
  const LilvPlugin* m_plugin = nullptr;
  std::map<std::string, LV2_URID> m_urids;
  LV2_URID_Map m_map{this, MapUri};
};

class CLilvInstance {
 public:
  CLilvInstance(CLilvWorld& world, double rate, int maxBlock);
  ~CLilvInstance();
  CLilvInstance(const CLilvInstance&) = delete;
  CLilvInstance& operator=(const CLilvInstance&) = delete;

  bool Loaded() const { return m_instance != nullptr; }
  // A control port's value, by symbol; the others keep their defaults. False when unknown.
  bool Set(const std::string& symbol, float value);
  // Leaves a control port unconnected, as a host may leave an optional one. False when unknown.
  bool Disconnect(const std::string& symbol);
  // A preset's port values, as a host loads them from the world by the preset's
  // URI; false when lilv has no such preset or a value is not a number for a known port.
  bool LoadPreset(const std::string& uri);
  // One host block of `frames`, with the events that fall inside it (frames relative to it).
  void RunBlock(const std::vector<TimedMidi>& events, int frames);
  // The whole render: `total` frames in blocks of `block`, each event placed by its frame.
  void Play(const std::vector<TimedMidi>& events, int64_t total, int block);

  std::vector<float> out1, out2;  // everything rendered so far

 private:
  LilvInstance* m_instance = nullptr;
  LilvWorld* m_world;
  LV2_URID_Map* m_map;
  const LilvPlugin* m_plugin;
  LV2_URID m_midiEvent, m_sequence;
  std::vector<float> m_controls;
  std::vector<uint64_t> m_sequenceBuffer;  // 8-byte aligned, as atoms are
  std::vector<float> m_block1, m_block2;
};

// The events of `all` that fall in [from, from + frames), relative to `from`.
std::vector<TimedMidi> EventsIn(const std::vector<TimedMidi>& all, int64_t from, int frames);

// 32-bit float stereo WAVE, as tinkertone-render --format f32 writes it.
bool WriteFloatWave(const std::string& path, int rate, const std::vector<float>& out1,
                    const std::vector<float>& out2);
