#include "presets_fixture.h"

#include <QMenu>
#include <QMenuBar>
#include <fstream>
#include <sstream>

#include "engine/waveform_codes.h"
#include "panel/panel_ids.h"
#include "platform/ui/qt/ui_test_access.h"
#include "platform/ui/question_box.h"

// Classic's values; the voice pool's stay at their start.
Preset MakePreset(const std::string& name, int osc1Waveform, int osc2Waveform) {
  Preset preset = StartingPreset();
  preset.name = name;
  const float classic[] = {static_cast<float>(osc1Waveform),
                           0.3f,
                           -0.25f,
                           0.7f,
                           0.033f,
                           0.2f,
                           static_cast<float>(osc2Waveform),
                           1.0f,
                           0.5f,
                           0.15f,
                           3.5f,
                           1.0f,
                           123.0f,
                           static_cast<float>(kLfoRampDown),
                           static_cast<float>(kLfoToFrequency),
                           7.25f,
                           0.6f};
  std::copy(std::begin(classic), std::end(classic), preset.values.begin());
  return preset;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Title(CWnd& panel) {
  char title[256] = "";
  panel.GetWindowText(title, sizeof title);
  return title;
}

void Shortcut(CWnd& panel, Qt::Key key, Qt::KeyboardModifiers modifiers) {
  ASSERT_TRUE(ActivatePanel(panel));
  QWidget* focus = ItemWidget(panel, kIdVolume);
  focus->setFocus();
  QTest::keyClick(focus, key, modifiers);
}

QAction* SoundMenuItem(CWnd& panel, const std::string& text) {
  QMenu* sound = MenuBarForTest(panel)->actions().value(0)->menu();
  if (sound == nullptr) return nullptr;
  for (QAction* action : sound->actions()) {
    if (action->text().remove('&').toStdString() == text) return action;
  }
  return nullptr;
}

void PresetsFixture::SetUp() {
  ResetEngine();
  ASSERT_TRUE(m_dir.isValid());
  SetFileDialogAnswer([this](const FileDialogRequest& request, std::string* path) {
    m_requests.push_back(request);
    if (m_paths.empty()) return FALSE;
    *path = m_paths.front();
    m_paths.erase(m_paths.begin());
    return TRUE;
  });
  m_previousAnswer = SetQuestionAnswer([this](const char*, const char* text) {
    m_questions.emplace_back(text);
    return m_answer;
  });
  // Program 1 is a gap: its file could not be read.
  m_bank.sounds = {BankSound{"00-zero.tinkertone", MakePreset("Zero", kWaveSine, kWaveNoise)}, std::nullopt,
                   BankSound{"02-one.tinkertone", MakePreset("One & Only", kWavePulse, kWavePwm)}};
}

void PresetsFixture::TearDown() {
  SetFileDialogAnswer(nullptr);
  SetQuestionAnswer(m_previousAnswer);
}

std::string PresetsFixture::Path(const char* name) const { return m_dir.filePath(name).toStdString(); }

std::string PresetsFixture::WritePreset(const char* file, const Preset& preset) {
  const std::string path = Path(file);
  std::ofstream(path) << FormatPreset(preset);
  return path;
}

INT_PTR PresetsFixture::Run(const std::function<void(CQuilletDlg&)>& steps,
                            const std::function<void(CQuilletDlg&)>& before) {
  return RunPanelPrepared(
      [&](CQuilletDlg& panel) {
        panel.SetPresetBank(&m_bank);
        if (before) before(panel);
      },
      [&](CQuilletDlg& panel) {
        steps(panel);
        // Ended here also when a failed ASSERT left the steps early; an ended
        // panel keeps the result it ended with.
        panel.EndDialog(IDCANCEL);
      });
}
