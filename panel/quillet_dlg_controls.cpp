// The sliders and the check box that show no sound parameter (pitch, output
// volume, the gate), and the panel following what other front ends did to the
// engine. A slider handler always re-reads its control, so every kind of
// notification applies the current position.
#include <algorithm>
#include <string>

#include "engine/control_scale.h"
#include "engine/engine_changes.h"
#include "engine/output_level.h"
#include "engine/parameters.h"
#include "engine/synth_engine.h"
#include "panel/panel_ids.h"
#include "panel/parameter_controls.h"
#include "panel/quillet_dlg.h"

void CQuilletDlg::OnVScroll(UINT code, UINT pos, CWnd* sender) {
  if (sender == &m_volume) {
    const float value = VerticalSliderValue(m_volume.GetRangeMax(), m_volume.GetPos());
    {
      CLockGuard guard(*m_panelLock);
      SetOutputLevel(g_synth, value);
    }
    ShowVolumeReadout();
  } else {
    ApplyParameterSlider(sender);
  }
  CDialog::OnVScroll(code, pos, sender);
}

void CQuilletDlg::OnHScroll(UINT code, UINT pos, CWnd* sender) {
  if (sender == &m_pitch) {
    const int hz = PitchFromPosition(m_pitch.GetPos());
    CLockGuard guard(*m_panelLock);
    g_synth.SetFrequency(hz);
    ShowFrequency();
  } else {
    ApplyParameterSlider(sender);
  }
  CDialog::OnHScroll(code, pos, sender);
}

// Classic's volume as the panel always placed it; the master at its nearest position,
// so that showing it again never moves the slider the hand left.
void CQuilletDlg::ShowVolume() {
  const float level = OutputLevel(g_synth);
  m_volume.SetPos(PlaysClassic(g_synth) ? VerticalSliderPosition(1.0, level)
                                        : NearestPosition(0, kVolumePositions, level, [](int p) {
                                            return VerticalSliderValue(kVolumePositions, p);
                                          }));
  ShowVolumeReadout();
}

// The readouts show what the engine stored, the pitch's floor included.
void CQuilletDlg::ShowFrequency() {
  const std::string text = PitchReadoutText(g_synth.GetFrequency());
  m_frequencyReadout.SetWindowText(text.c_str());
  m_pitch.SetAccessibleValueText(text.c_str());
}

void CQuilletDlg::ShowVolumeReadout() { ShowSliderValue(kIdVolume, VolumeReadoutText(OutputLevel(g_synth))); }

void CQuilletDlg::FollowEngineChanges(TakeEngineChanges take, void* context) {
  m_takeChanges = take;
  m_changesContext = context;
}

// Setting a position does not notify, so nothing goes back into the engine; the
// next hand movement or note replaces what is shown.
void CQuilletDlg::FollowEngine() {
  if (m_takeChanges == nullptr) return;
  const unsigned changes = m_takeChanges(m_changesContext);
  if (changes == 0) return;
  CLockGuard guard(*m_panelLock);
  if (changes & kEngineChangedPitch) {
    m_pitch.SetPos(std::clamp(g_synth.GetFrequency(), m_pitch.GetRangeMin(), m_pitch.GetRangeMax()));
    ShowFrequency();
  }
  if (changes & kEngineChangedVolume) ShowVolume();
  // CC 1 puts the depth slider where initialisation would.
  if (changes & kEngineChangedLfoDepth) ShowRow(*FindSoundParameter("lfo.depth"), Placement::kStarting);
  // A Program Change: every sound value, as opening a preset shows it.
  if (changes & kEngineChangedSound) ShowSoundControls(Placement::kNearest);
}

void CQuilletDlg::OnGate() { g_synth.SetGate(m_gateCheck.GetCheck() == BST_CHECKED ? 1 : 0); }
