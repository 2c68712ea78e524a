// The LV2 entry points: the descriptor and the C callbacks around TinkertonePlugin.
// The plugin needs urid:map and nothing else.
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/urid/urid.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "plugin/plugin_uri.h"
#include "plugin/tinkertone_plugin.h"

namespace {

// Tests only: a seed for Noise and Sample and hold, so that a host's render can be
// compared bit for bit with the renderer's --seed. Read once, outside run.
constexpr const char* kTestSeedVariable = "TINKERTONE_LV2_TEST_SEED";

TinkertonePlugin* Plugin(LV2_Handle handle) { return static_cast<TinkertonePlugin*>(handle); }

LV2_Handle Instantiate(const LV2_Descriptor*, double rate, const char*, const LV2_Feature* const* features) {
  LV2_URID_Map* map = nullptr;
  for (int i = 0; features && features[i]; ++i) {
    if (std::strcmp(features[i]->URI, LV2_URID__map) == 0)
      map = static_cast<LV2_URID_Map*>(features[i]->data);
  }
  if (!map || !(rate >= 1.0 && rate <= 1e6)) return nullptr;
  auto* plugin =
      new (std::nothrow) TinkertonePlugin(static_cast<int>(rate), map->map(map->handle, LV2_MIDI__MidiEvent));
  if (!plugin) return nullptr;
  if (const char* seed = std::getenv(kTestSeedVariable)) {
    plugin->Engine().SeedRandomForTest(static_cast<uint32_t>(std::strtoul(seed, nullptr, 10)));
  }
  return plugin;
}

void ConnectPort(LV2_Handle handle, uint32_t port, void* data) { Plugin(handle)->Connect(port, data); }
void Activate(LV2_Handle handle) { Plugin(handle)->Activate(); }
void Run(LV2_Handle handle, uint32_t frames) { Plugin(handle)->Run(frames); }
void Deactivate(LV2_Handle) {}
void Cleanup(LV2_Handle handle) { delete Plugin(handle); }
const void* ExtensionData(const char*) { return nullptr; }

const LV2_Descriptor kDescriptor = {kPluginUri, Instantiate, ConnectPort, Activate,
                                    Run,        Deactivate,  Cleanup,     ExtensionData};

}  // namespace

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
  return index == 0 ? &kDescriptor : nullptr;
}
