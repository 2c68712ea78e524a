#pragma once
// What the Sound menu's tests share: presets made and written in a scratch folder,
// the file dialogs and the save question answered by the test, a small factory
// bank with a gap, the window's title and the menu's shortcuts and items.
#include <gtest/gtest.h>

#include <QAction>
#include <QTemporaryDir>
#include <functional>
#include <string>
#include <vector>

#include "panel_fixture.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/question_box.h"
#include "presets/preset.h"
#include "presets/preset_bank.h"
#include "tests/support/message_box_recorder.h"

// Values in table order: osc1 waveform, level, pan, pulse width, PWM rate, PWM
// depth; osc2 the same; detune; LFO waveform, destination, rate, depth.
Preset MakePreset(const std::string& name, int osc1Waveform, int osc2Waveform);

std::string ReadAll(const std::string& path);
std::string Title(CWnd& panel);

// A menu's shortcut works in the active window, as the desktop makes the panel.
void Shortcut(CWnd& panel, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier);
// The Sound menu's item with this text (without its mnemonic), or nullptr.
QAction* SoundMenuItem(CWnd& panel, const std::string& text);

class PresetsFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string Path(const char* name) const;
  std::string WritePreset(const char* file, const Preset& preset);
  // A panel with m_bank, `before` called before its modal run; ended (IDCANCEL)
  // once the steps return, unless they ended it.
  INT_PTR Run(const std::function<void(CQuilletDlg&)>& steps,
              const std::function<void(CQuilletDlg&)>& before = nullptr);

  QTemporaryDir m_dir;
  PresetBank m_bank;
  MessageBoxRecorder m_boxes;
  std::vector<std::string> m_paths;  // the file dialog's next answers; none: cancelled
  std::vector<FileDialogRequest> m_requests;
  std::vector<std::string> m_questions;
  int m_answer = IDCANCEL;

 private:
  QuestionAnswer m_previousAnswer;
};
