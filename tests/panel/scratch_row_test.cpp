// Built only with the scratch row (TINKERTONE_SCRATCH_ROW): one more row in the
// table, with its template item and control id, and no other edit, reaches the
// renderer's help, the preset files, the plugin's description at the next free port
// index, and the panel as a named, learnable control.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/parameters.h"
#include "engine/synth_engine.h"
#include "panel/learnable_controls.h"
#include "panel/midi_learn.h"
#include "panel/panel_ids.h"
#include "panel_fixture.h"
#include "presets/preset.h"
#include "tests/plugin/lilv_host.h"
#include "tests/support/scratch_files.h"
#include "tests/support/tool_process.h"

namespace {

TEST(ScratchRow, TheRendererNamesItInItsHelp) {
  TempDir dir;
  const ToolRun run = RunTool({"--help"}, dir.Path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("\n  scratch "), std::string::npos) << run.out;
}

TEST(ScratchRow, APresetHoldsIt) {
  CSynthEngine engine;
  engine.SetScratch(0.25f);
  TempDir dir;
  const std::string path = dir.Path() + "/scratch.tinkertone";
  std::string error;
  ASSERT_NE(WritePresetFile(path, {"Scratch", CaptureSoundValues(engine)}, &error), 0) << error;
  const PresetRead read = ReadPresetFile(path);
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_TRUE(read.warnings.empty());
  CSynthEngine reread;
  ApplySoundValues(reread, read.preset.values);
  EXPECT_EQ(reread.GetScratch(), 0.25f);
  EXPECT_NE(FormatPreset(read.preset).find("scratch = 0.25"), std::string::npos) << FormatPreset(read.preset);
}

// An opened preset shows the position whose value on the row's own mapping is nearest.
TEST(ScratchRow, AnOpenedPresetShowsOnItsOwnMapping) {
  ResetEngine();
  CSynthEngine engine;
  engine.SetScratch(0.5f);  // 70.7 steps up: position 29 gives 0.5041, 30 gives 0.49
  TempDir dir;
  const std::string path = dir.File("half.tinkertone");
  std::string error;
  ASSERT_NE(WritePresetFile(path, {"Half", CaptureSoundValues(engine)}, &error), 0) << error;
  RunPanelPrepared([&](CQuilletDlg& panel) { panel.OpenAtStart(path); },
                   [](CQuilletDlg& panel) {
                     EXPECT_EQ(g_synth.GetScratch(), 0.5f);
                     EXPECT_EQ(SliderPos(panel, kIdScratch), 29);
                     panel.EndDialog(IDCANCEL);
                   });
}

// After the shipped ports, whatever the row's place in the table: index 34, optional.
TEST(ScratchRow, ThePluginHasItAtTheNextFreeIndexOptional) {
  CLilvWorld world;
  const LilvPlugin* plugin = world.Plugin();
  ASSERT_NE(plugin, nullptr);
  EXPECT_EQ(lilv_plugin_get_num_ports(plugin), 35u);
  const LilvPort* port = lilv_plugin_get_port_by_index(plugin, 34);
  ASSERT_NE(port, nullptr);
  EXPECT_STREQ(lilv_node_as_string(lilv_port_get_symbol(plugin, port)), "scratch");
  LilvNode* optional = lilv_new_uri(world.World(), "http://lv2plug.in/ns/lv2core#connectionOptional");
  EXPECT_TRUE(lilv_port_has_property(plugin, port, optional));
  lilv_node_free(optional);
  LilvNode* bendRange = lilv_new_string(world.World(), "bend_range");
  EXPECT_EQ(lilv_port_get_index(plugin, lilv_plugin_get_port_by_symbol(plugin, bendRange)), 22u);
  lilv_node_free(bendRange);
}

TEST(ScratchRow, ThePanelShowsItAndAControllerLearnsIt) {
  ResetEngine();
  RunPanelSteps([](CQuilletDlg& panel) {
    ASSERT_NE(ItemWidget(panel, kIdScratch), nullptr);
    EXPECT_EQ(ItemWidget(panel, kIdScratch)->accessibleName().toStdString(), "Scratch");
    // Its own mapping: the square of the height.
    MoveSliderTo(panel, kIdScratch, 25);
    EXPECT_EQ(g_synth.GetScratch(), static_cast<float>(75 * 75 / 10000.0));

    MidiLearn learn(g_synth);
    const int control = LearnableIndexOfId(kIdScratch);
    ASSERT_GE(control, 0);
    EXPECT_STREQ(LearnableControls()[static_cast<size_t>(control)].name, "Scratch");
    ASSERT_TRUE(learn.Assign(74, control));
    ASSERT_TRUE(learn.OnController(74, 0));
    EXPECT_EQ(g_synth.GetScratch(), 0.0f);
    ASSERT_TRUE(learn.OnController(74, 64));  // 50 steps up from the bottom
    EXPECT_EQ(g_synth.GetScratch(), 0.25f);
  });
}

}  // namespace
