#include "panel/learnable_controls.h"

#include <array>
#include <vector>

#include "engine/parameters.h"
#include "panel/panel_ids.h"
#include "panel/parameter_controls.h"

namespace {

struct Table {
  std::vector<LearnableControl> controls;
  // The buttons' ids of each radio group, which the controls point into.
  std::array<std::vector<int>, kSoundParameterCount> buttons;
};

Table Build() {
  Table table;
  const auto rows = SoundParameters();
  for (size_t r = 0; r < rows.size(); ++r) {
    const SoundParameter& row = rows[r];
    const ParameterControl* view = ControlOfRow(row);
    if (view == nullptr) continue;
    const ControlScale& scale = row.control;
    switch (scale.kind) {
      case ControlKind::kVertical:
      case ControlKind::kMapped:
        table.controls.push_back({view->id, row.name, LearnableKind::kSlider, 0, scale.positions, true,
                                  nullptr, ApplySliderRow, &row});
        break;
      case ControlKind::kPan:
        table.controls.push_back(
            {view->id, row.name, LearnableKind::kSlider, -100, 100, false, nullptr, ApplySliderRow, &row});
        break;
      case ControlKind::kTuning:
        table.controls.push_back({view->id, view->name, LearnableKind::kSlider, 0, kCoarseTuningPositions,
                                  true, nullptr, ApplyCoarseTuning, &row});
        table.controls.push_back({view->fineId, view->fineName, LearnableKind::kSlider, 0,
                                  kFineTuningPositions, true, nullptr, ApplyFineTuning, &row});
        break;
      case ControlKind::kChoice: {
        std::vector<int>& ids = table.buttons[r];
        for (const ChoiceButton& button : view->buttons) ids.push_back(button.id);
        table.controls.push_back({view->id, row.name, LearnableKind::kChoice, 0,
                                  static_cast<int>(ids.size()) - 1, false, ids.data(), ApplyChoiceRow, &row});
        break;
      }
    }
  }
  table.controls.push_back({kIdVolume, NonParameterName(kIdVolume), LearnableKind::kSlider, 0,
                            kVolumePositions, true, nullptr, ApplyVolume});
  table.controls.push_back({kIdPitch, NonParameterName(kIdPitch), LearnableKind::kSlider, 0, kPitchPositions,
                            false, nullptr, ApplyPitch});
  return table;
}

}  // namespace

// Built once, before any sound thread runs: the program's MIDI learn is made at start-up.
std::span<const LearnableControl> LearnableControls() {
  static const Table table = Build();
  return table.controls;
}

int LearnableIndexOfId(int id) {
  const auto controls = LearnableControls();
  for (size_t i = 0; i < controls.size(); ++i) {
    if (controls[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

int LearnableIndexOfItem(int itemId) {
  const auto controls = LearnableControls();
  for (size_t i = 0; i < controls.size(); ++i) {
    const LearnableControl& control = controls[i];
    if (control.id == itemId) return static_cast<int>(i);
    if (control.kind != LearnableKind::kChoice) continue;
    for (int b = 0; b <= control.maximum; ++b) {
      if (control.buttons[b] == itemId) return static_cast<int>(i);
    }
  }
  return -1;
}
