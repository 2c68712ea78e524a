// The table of sound parameters against the places that show it: the renderer's
// --help, its manual page, and the plugin's description as a host reads it. A
// parameter renamed in one of them only fails here. The program's manual lists
// the factory bank by number and name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <sstream>

#include "engine/parameters.h"
#include "plugin/control_ports.h"
#include "presets/preset_bank.h"
#include "tests/plugin/lilv_host.h"
#include "tests/support/tool_process.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(ParameterViews, TheRenderersHelpListsEveryRowWithItsSetterRule) {
  TempDir dir;
  const ToolRun run = RunTool({"--help"}, dir.Path());
  ASSERT_EQ(run.exitCode, 0);
  const std::vector<std::string> lines = Lines(run.out);
  for (const SoundParameter& row : SoundParameters()) {
    SCOPED_TRACE(row.key);
    // "  KEY   VALUE-FORM"
    const auto isEntry = [&](const std::string& line) {
      const std::string start = std::string("  ") + row.key + " ";
      return line.rfind(start, 0) == 0 && line.find_first_not_of(' ', start.size()) != std::string::npos;
    };
    size_t at = 0;
    while (at < lines.size() && !isEntry(lines[at])) ++at;
    ASSERT_LT(at + 1, lines.size()) << "not listed";
    EXPECT_EQ(lines[at + 1].substr(lines[at + 1].find_first_not_of(' ')), row.setterRule);
  }
}

// The bold words of a manual page's section.
std::set<std::string> BoldWords(const std::string& page, const std::string& section) {
  std::set<std::string> words;
  bool inside = false;
  for (const std::string& line : Lines(page)) {
    if (line.rfind(".SH ", 0) == 0) inside = line == ".SH " + section;
    if (!inside || !(line.rfind(".B ", 0) == 0 || line.rfind(".BR ", 0) == 0)) continue;
    std::istringstream in(line.substr(line.find(' ') + 1));
    for (std::string w; in >> w;) {
      w.erase(std::remove_if(w.begin(), w.end(), [](char c) { return c == '"' || c == ','; }), w.end());
      for (size_t dash = w.find("\\-"); dash != std::string::npos; dash = w.find("\\-")) w.erase(dash, 1);
      words.insert(w);
    }
  }
  return words;
}

TEST(ParameterViews, TheRenderersManualNamesEveryRowAndNoOtherKey) {
  const std::set<std::string> words = BoldWords(ReadFileBytes(TINKERTONE_RENDER_MANUAL), "SETTINGS");
  std::set<std::string> keys;
  for (const SoundParameter& row : SoundParameters()) {
    keys.insert(row.key);
    EXPECT_TRUE(words.count(row.key)) << row.key << " is not in the manual's SETTINGS";
    for (const NamedCode& word : row.words)
      EXPECT_TRUE(words.count(word.name)) << row.key << ": " << word.name;
  }
  for (const std::string& w : words) {
    if (w.find('.') != std::string::npos) {
      EXPECT_TRUE(keys.count(w)) << w << " is in the manual, not in the table";
    }
  }
}

TEST(ParameterViews, TheProgramsManualListsTheBankByNumberAndName) {
  const std::string page = ReadFileBytes(TINKERTONE_PROGRAM_MANUAL);
  const PresetBank bank = LoadPresetBank(TINKERTONE_BANK_DIR);
  ASSERT_FALSE(bank.sounds.empty());
  for (size_t program = 0; program < bank.sounds.size(); ++program) {
    ASSERT_TRUE(bank.sounds[program]) << program;
    const std::string entry =
        ".TP 4\n.B " + std::to_string(program) + "\n\\&" + bank.sounds[program]->preset.name + "\n";
    EXPECT_NE(page.find(entry), std::string::npos) << entry;
  }
  EXPECT_EQ(page.find(".TP 4\n.B " + std::to_string(bank.sounds.size()) + "\n"), std::string::npos)
      << "the manual lists a preset the bank does not have";
}

std::string Text(LilvNode* node) {
  std::string s = node ? lilv_node_as_string(node) : "(none)";
  lilv_node_free(node);
  return s;
}

TEST(ParameterViews, ThePluginDescriptionNamesCommentsAndGroupsEveryPortAsTheTable) {
  CLilvWorld world;
  const LilvPlugin* plugin = world.Plugin();
  ASSERT_NE(plugin, nullptr);
  LilvWorld* w = world.World();
  LilvNode* comment = lilv_new_uri(w, "http://www.w3.org/2000/01/rdf-schema#comment");
  LilvNode* group = lilv_new_uri(w, "http://lv2plug.in/ns/ext/port-groups#group");
  LilvNode* name = lilv_new_uri(w, "http://lv2plug.in/ns/lv2core#name");
  LilvNode* unit = lilv_new_uri(w, "http://lv2plug.in/ns/extensions/units#unit");
  const auto groupName = [&](const LilvPort* port) {
    LilvNodes* groups = lilv_port_get_value(plugin, port, group);
    if (!groups) return std::string("(none)");
    LilvNode* g = lilv_world_get(w, lilv_nodes_get_first(groups), name, nullptr);
    lilv_nodes_free(groups);
    return Text(g);
  };
  for (const SoundParameter& row : SoundParameters()) {
    SCOPED_TRACE(row.key);
    const LilvPort* port = lilv_plugin_get_port_by_index(plugin, row.port);
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(lilv_node_as_string(lilv_port_get_symbol(plugin, port)), std::string(row.symbol));
    EXPECT_EQ(Text(lilv_port_get_name(plugin, port)), row.name);
    LilvNodes* comments = lilv_port_get_value(plugin, port, comment);
    EXPECT_EQ(comments ? lilv_node_as_string(lilv_nodes_get_first(comments)) : "", std::string(row.comment));
    lilv_nodes_free(comments);
    EXPECT_EQ(groupName(port), row.group);
    LilvNode *def = nullptr, *min = nullptr, *max = nullptr;
    lilv_port_get_range(plugin, port, &def, &min, &max);
    EXPECT_EQ(lilv_node_as_float(min), row.minimum);
    EXPECT_EQ(lilv_node_as_float(max), row.maximum);
    lilv_node_free(def);
    lilv_node_free(min);
    lilv_node_free(max);
    LilvNodes* units = lilv_port_get_value(plugin, port, unit);
    EXPECT_EQ(units != nullptr, row.unit != nullptr);
    lilv_nodes_free(units);
  }
  const LilvPort* master = lilv_plugin_get_port_by_index(plugin, kPortMaster);
  ASSERT_NE(master, nullptr);
  EXPECT_EQ(lilv_node_as_string(lilv_port_get_symbol(plugin, master)), std::string("master"));
  EXPECT_EQ(groupName(master), "Output");
  for (LilvNode* n : {comment, group, name, unit}) lilv_node_free(n);
}

}  // namespace
