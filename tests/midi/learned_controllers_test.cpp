// The learned controllers' change set: more controls than one word has bits, each
// move reported once, for its own control only, with the position it was given.
#include <gtest/gtest.h>

#include <vector>

#include "engine/synth_engine.h"
#include "midi/learned_controllers.h"

namespace {

void ApplyNothing(const LearnableControl&, CSynthEngine&, LearnedControllers&, int) {}

std::vector<LearnableControl> Sliders(int count) {
  std::vector<LearnableControl> controls;
  for (int i = 0; i < count; ++i)
    controls.push_back({1000 + i, "slider", LearnableKind::kSlider, 0, 100, false, nullptr, ApplyNothing});
  return controls;
}

std::vector<int> MovedOf(const LearnedChanges& changes, int count) {
  std::vector<int> moved;
  for (int control = 0; control < count; ++control) {
    if (changes.Moved(control)) moved.push_back(control);
  }
  return moved;
}

TEST(LearnedControllers, ReportMovesOfControlsBeyondTheFirstWord) {
  constexpr int kCount = 70;
  const std::vector<LearnableControl> controls = Sliders(kCount);
  CSynthEngine engine;
  LearnedControllers learned(engine, controls);
  const struct {
    int controller;
    int control;
    int value;
    int position;  // round(v x 100 / 127) from the bottom
  } kMoves[] = {{20, 0, 127, 100}, {21, 31, 0, 0}, {22, 32, 64, 50}, {23, 35, 1, 1}, {24, 69, 126, 99}};
  for (const auto& move : kMoves) ASSERT_TRUE(learned.Assign(move.controller, move.control));
  for (const auto& move : kMoves) {
    SCOPED_TRACE(move.control);
    ASSERT_TRUE(learned.OnController(move.controller, move.value));
    const LearnedChanges changes = learned.TakeChanges();
    EXPECT_FALSE(changes.assignments);
    EXPECT_EQ(MovedOf(changes, kCount), std::vector<int>{move.control});
    EXPECT_EQ(learned.MovedPosition(move.control), move.position);
    EXPECT_EQ(MovedOf(learned.TakeChanges(), kCount), std::vector<int>{}) << "taken once";
  }
  // Moves gathered between two looks come together.
  learned.OnController(22, 0);
  learned.OnController(24, 0);
  EXPECT_EQ(MovedOf(learned.TakeChanges(), kCount), (std::vector<int>{32, 69}));
}

// Beyond what the change set holds, a control cannot be assigned.
TEST(LearnedControllers, TakeAtMostWhatTheChangeSetHolds) {
  const std::vector<LearnableControl> controls = Sliders(LearnedControllers::kMaxControls + 1);
  CSynthEngine engine;
  LearnedControllers learned(engine, controls);
  EXPECT_TRUE(learned.Assign(20, LearnedControllers::kMaxControls - 1));
  EXPECT_FALSE(learned.Assign(21, LearnedControllers::kMaxControls));
  EXPECT_FALSE(learned.OnController(21, 64));
}

}  // namespace
