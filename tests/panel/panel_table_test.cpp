// The panel is a view of the table of sound parameters: every row names the
// control that shows it (one slider, one radio group, or the tuning pair), the
// control is in the template as that kind, every slider and radio group of the
// panel belongs to a row, except the few that are no sound parameter, and every
// slider has its readout. A scratch row
// with no control must be refused by the same check.
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/parameters.h"
#include "panel/learnable_controls.h"
#include "panel/panel_ids.h"
#include "panel/panel_template.h"
#include "panel/parameter_controls.h"
#include "panel_fixture.h"

namespace {

// The panel's sliders and check box that are no sound parameter.
constexpr int kNoSoundParameter[] = {kIdPitch, kIdVolume, kIdGate};

const DialogItemTemplate* Item(int id) {
  const DialogTemplate& panel = PanelTemplate();
  for (int i = 0; i < panel.itemCount; ++i) {
    if (panel.items[i].id == id) return &panel.items[i];
  }
  return nullptr;
}

bool IsSlider(int id) { return Item(id) != nullptr && Item(id)->windowClass == DialogItemClass::Trackbar; }

bool IsRadio(const DialogItemTemplate& item) {
  return item.windowClass == DialogItemClass::Button && (item.style & BS_TYPEMASK) == BS_AUTORADIOBUTTON;
}

// The template's radio groups that offer a choice (those with a tab stop; the lights
// have none), each as its buttons' ids in template order.
std::vector<std::vector<int>> ChoiceGroups() {
  const DialogTemplate& panel = PanelTemplate();
  std::vector<std::vector<int>> groups;
  bool inChoice = false;
  for (int i = 0; i < panel.itemCount; ++i) {
    const DialogItemTemplate& item = panel.items[i];
    if ((item.style & WS_GROUP) != 0) inChoice = IsRadio(item) && (item.style & WS_TABSTOP) != 0;
    if ((item.style & WS_GROUP) != 0 && inChoice) groups.emplace_back();
    if (inChoice && IsRadio(item)) groups.back().push_back(item.id);
  }
  return groups;
}

// What is wrong between rows and the panel, one line each; empty when they agree.
std::vector<std::string> Mismatches(std::span<const SoundParameter> rows) {
  std::vector<std::string> problems;
  std::set<int> shown(std::begin(kNoSoundParameter), std::end(kNoSoundParameter));
  for (const SoundParameter& row : rows) {
    const std::string key = row.key;
    const ParameterControl* view = ControlOfRow(row);
    if (view == nullptr) {
      problems.push_back(key + ": no control on the panel");
      continue;
    }
    switch (row.control.kind) {
      case ControlKind::kVertical:
      case ControlKind::kPan:
      case ControlKind::kMapped:
        if (!IsSlider(view->id))
          problems.push_back(key + ": control " + std::to_string(view->id) + " is no slider");
        shown.insert(view->id);
        break;
      case ControlKind::kTuning:
        if (!IsSlider(view->id) || !IsSlider(view->fineId))
          problems.push_back(key + ": the tuning pair is no two sliders");
        shown.insert({view->id, view->fineId});
        break;
      case ControlKind::kChoice: {
        std::vector<int> ids;
        for (const ChoiceButton& button : view->buttons) ids.push_back(button.id);
        bool found = false;
        for (const std::vector<int>& group : ChoiceGroups()) found = found || group == ids;
        if (!found || ids.empty() || ids.front() != view->id)
          problems.push_back(key + ": its buttons are no radio group of the panel, in panel order");
        if (ids.size() != row.control.codes.size())
          problems.push_back(key + ": " + std::to_string(ids.size()) + " buttons for " +
                             std::to_string(row.control.codes.size()) + " codes");
        shown.insert(ids.begin(), ids.end());
        break;
      }
    }
  }
  const DialogTemplate& panel = PanelTemplate();
  for (int i = 0; i < panel.itemCount; ++i) {
    const DialogItemTemplate& item = panel.items[i];
    if (item.windowClass != DialogItemClass::Trackbar) continue;
    if (shown.count(item.id) == 0) problems.push_back("slider " + std::to_string(item.id) + " shows no row");
    // The pitch's readout is its own, beside it.
    const DialogItemTemplate* readout = Item(item.id == kIdPitch ? kIdFrequencyReadout : ReadoutId(item.id));
    if (readout == nullptr || readout->windowClass != DialogItemClass::Static)
      problems.push_back("slider " + std::to_string(item.id) + " has no readout");
  }
  for (const std::vector<int>& group : ChoiceGroups()) {
    if (shown.count(group.front()) == 0)
      problems.push_back("radio group " + std::to_string(group.front()) + " shows no row");
  }
  return problems;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(PanelTable, EveryRowHasItsControlAndEveryControlItsRow) {
  const std::vector<std::string> problems = Mismatches(SoundParameters());
  EXPECT_TRUE(problems.empty()) << Lines(problems);
  // The check sees the panel's groups at all: osc 1, osc 2, the LFO's shape and
  // destination, the voice mode, the two band limits.
  EXPECT_EQ(ChoiceGroups().size(), 7u);
}

// A row added to the table without its control is named; so is a slider left without a row.
TEST(PanelTable, ARowWithoutAControlIsRefused) {
  std::vector<SoundParameter> rows(SoundParameters().begin(), SoundParameters().end());
  SoundParameter scratch = rows.back();
  scratch.key = "scratch.unshown";
  rows.push_back(scratch);
  const std::vector<std::string> problems = Mismatches(rows);
  ASSERT_EQ(problems.size(), 1u) << Lines(problems);
  EXPECT_EQ(problems[0], "scratch.unshown: no control on the panel");

  rows.erase(rows.begin() + 1);  // osc1.level: its slider now shows nothing
  rows.pop_back();
  EXPECT_EQ(Lines(Mismatches(rows)), "slider " + std::to_string(kIdOsc1Level) + " shows no row\n");
}

// On the live panel: each row's control has the row's name (or its view's), and can learn.
TEST(PanelTable, EveryRowsControlIsNamedAndLearnable) {
  ResetEngine();
  RunPanelSteps([](CQuilletDlg& panel) {
    for (const SoundParameter& row : SoundParameters()) {
      SCOPED_TRACE(row.key);
      const ParameterControl* view = ControlOfRow(row);
      ASSERT_NE(view, nullptr);
      const std::string name = view->name != nullptr ? view->name : row.name;
      if (view->buttons.empty()) {
        EXPECT_EQ(ItemWidget(panel, view->id)->accessibleName().toStdString(), name);
      } else {
        EXPECT_EQ(ItemWidget(panel, view->id)->accessibleName().toStdString(),
                  name + ": " + view->buttons[0].choice);
      }
      const int learnable = LearnableIndexOfId(view->id);
      ASSERT_GE(learnable, 0);
      EXPECT_EQ(LearnableControls()[static_cast<size_t>(learnable)].name, name);
    }
  });
}

}  // namespace
