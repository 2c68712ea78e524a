// The panel's construction, its message map, the binding of its control members
// and its initialisation, which brings the controls and the engine into the
// panel's starting state.
#include "panel/quillet_dlg.h"

#include "engine/panel_start_state.h"
#include "engine/synth_engine.h"
#include "panel/panel_ids.h"
#include "panel/panel_resources.h"
#include "panel/slider_mapping.h"
#include "platform/ui/icon.h"

CQuilletDlg::CQuilletDlg(CWnd* parent) : CDialog(kPanelDialogResource, parent) {
  RegisterPanelResources();
  m_icon = LoadIcon(kPanelIconResource);
  for (int& note : m_keyNote) note = -1;
}

// A panel ended some other way than its own endings (EndDialog from outside) still
// must not leave a render thread that reads it.
CQuilletDlg::~CQuilletDlg() { StopRenderThread(); }

BEGIN_MESSAGE_MAP(CQuilletDlg, CDialog)
  ON_WM_PAINT()
  ON_WM_QUERYDRAGICON()
  ON_WM_CLOSE()
  ON_BN_CLICKED(kIdStart, &CQuilletDlg::OnStart)
  ON_WM_TIMER()
  ON_BN_CLICKED(kIdStop, &CQuilletDlg::OnStop)
  ON_WM_VSCROLL()
  ON_BN_CLICKED(kIdOsc1Sine, &CQuilletDlg::OnOsc1Sine)
  ON_BN_CLICKED(kIdOsc1Triangle, &CQuilletDlg::OnOsc1Triangle)
  ON_BN_CLICKED(kIdOsc1Sawtooth, &CQuilletDlg::OnOsc1Sawtooth)
  ON_BN_CLICKED(kIdOsc1Pulse, &CQuilletDlg::OnOsc1Pulse)
  ON_BN_CLICKED(kIdOsc1Pwm, &CQuilletDlg::OnOsc1Pwm)
  ON_BN_CLICKED(kIdOsc1Noise, &CQuilletDlg::OnOsc1Noise)
  ON_BN_CLICKED(kIdOsc2Sine, &CQuilletDlg::OnOsc2Sine)
  ON_BN_CLICKED(kIdOsc2Triangle, &CQuilletDlg::OnOsc2Triangle)
  ON_BN_CLICKED(kIdOsc2Sawtooth, &CQuilletDlg::OnOsc2Sawtooth)
  ON_BN_CLICKED(kIdOsc2Pulse, &CQuilletDlg::OnOsc2Pulse)
  ON_BN_CLICKED(kIdOsc2Pwm, &CQuilletDlg::OnOsc2Pwm)
  ON_BN_CLICKED(kIdOsc2Noise, &CQuilletDlg::OnOsc2Noise)
  ON_WM_HSCROLL()
  ON_BN_CLICKED(kIdLfoSine, &CQuilletDlg::OnLfoSine)
  ON_BN_CLICKED(kIdLfoSquare, &CQuilletDlg::OnLfoSquare)
  ON_BN_CLICKED(kIdLfoSampleAndHold, &CQuilletDlg::OnLfoSampleAndHold)
  ON_BN_CLICKED(kIdLfoRampUp, &CQuilletDlg::OnLfoRampUp)
  ON_BN_CLICKED(kIdLfoRampDown, &CQuilletDlg::OnLfoRampDown)
  ON_BN_CLICKED(kIdLfoToNone, &CQuilletDlg::OnLfoToNone)
  ON_BN_CLICKED(kIdLfoToFrequency, &CQuilletDlg::OnLfoToFrequency)
  ON_BN_CLICKED(kIdLfoToAmplitude, &CQuilletDlg::OnLfoToAmplitude)
  ON_BN_CLICKED(kIdGate, &CQuilletDlg::OnGate)
  ON_COMMAND(kIdSoundNew, &CQuilletDlg::OnSoundNew)
  ON_COMMAND(kIdSoundOpen, &CQuilletDlg::OnSoundOpen)
  ON_COMMAND(kIdSoundSave, &CQuilletDlg::OnSoundSave)
  ON_COMMAND(kIdSoundSaveAs, &CQuilletDlg::OnSoundSaveAs)
  ON_COMMAND_RANGE(kIdBankFirst, kIdBankLast, &CQuilletDlg::OnBankPreset)
  ON_COMMAND(kIdSoundUndoProgramChange, &CQuilletDlg::OnUndoProgramChange)
  ON_COMMAND(kIdKeyboardPlays, &CQuilletDlg::OnKeyboardPlaysCommand)
  ON_WM_ACTIVATE()
  ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

void CQuilletDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kIdOsc2Pan, m_osc2Pan);
  DDX_Control(pDX, kIdOsc1Pan, m_osc1Pan);
  DDX_Control(pDX, kIdFrequencyReadout, m_frequencyReadout);
  DDX_Control(pDX, kIdStart, m_startButton);
  DDX_Control(pDX, kIdStop, m_stopButton);
  DDX_Control(pDX, kIdGate, m_gateCheck);
  DDX_Control(pDX, kIdVolume, m_volume);
  DDX_Control(pDX, kIdOsc2Level, m_osc2Level);
  DDX_Control(pDX, kIdOsc1Level, m_osc1Level);
  DDX_Control(pDX, kIdPitch, m_pitch);
  DDX_Control(pDX, kIdFineTuning, m_fineTuning);
  DDX_Control(pDX, kIdCoarseTuning, m_coarseTuning);
  DDX_Control(pDX, kIdOsc1PwmRate, m_osc1PwmRate);
  DDX_Control(pDX, kIdOsc1PwmDepth, m_osc1PwmDepth);
  DDX_Control(pDX, kIdOsc1PulseWidth, m_osc1PulseWidth);
  DDX_Control(pDX, kIdOsc2PwmRate, m_osc2PwmRate);
  DDX_Control(pDX, kIdOsc2PwmDepth, m_osc2PwmDepth);
  DDX_Control(pDX, kIdOsc2PulseWidth, m_osc2PulseWidth);
  DDX_Control(pDX, kIdLfoRate, m_lfoRate);
  DDX_Control(pDX, kIdLfoDepth, m_lfoDepth);
  DDX_Control(pDX, kIdOsc1Light, m_osc1Light);
  DDX_Control(pDX, kIdOsc2Light, m_osc2Light);
  DDX_Control(pDX, kIdLfoLight, m_lfoLight);
}

// No lock is taken here: no render thread exists yet.
BOOL CQuilletDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_icon));
  SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_icon));
  m_panelLock.emplace("m_panelLock");

  m_osc1PulseWidth.SetRange(0, 100);
  m_osc1PwmRate.SetRange(0, 400);
  m_osc1PwmDepth.SetRange(0, 100);
  m_osc2PulseWidth.SetRange(0, 100);
  m_osc2PwmRate.SetRange(0, 400);
  m_osc2PwmDepth.SetRange(0, 100);
  m_lfoRate.SetRange(0, 2000);

  m_osc1PulseWidth.SetPos(VerticalSliderPosition(1.0, g_synth.GetOscPulseWidth(0)));
  m_osc1PwmRate.SetPos(VerticalSliderPosition(4.0, g_synth.GetOscPwmRate(0)));
  m_osc1PwmDepth.SetPos(VerticalSliderPosition(1.0, g_synth.GetOscPwmDepth(0)));
  m_osc2PulseWidth.SetPos(VerticalSliderPosition(1.0, g_synth.GetOscPulseWidth(1)));
  m_osc2PwmRate.SetPos(VerticalSliderPosition(4.0, g_synth.GetOscPwmRate(1)));
  m_osc2PwmDepth.SetPos(VerticalSliderPosition(1.0, g_synth.GetOscPwmDepth(1)));
  m_lfoRate.SetPos(VerticalSliderPosition(20.0, g_synth.GetLfoRate()));
  // The depth slider keeps the trackbar's default range 0..100.
  m_lfoDepth.SetPos(VerticalSliderPosition(1.0, g_synth.GetLfoDepth()));

  m_pitch.SetRange(0, 1000);
  m_coarseTuning.SetRange(0, 1000);
  m_fineTuning.SetRange(0, 50);
  m_osc1Level.SetRange(0, 200);
  m_osc2Level.SetRange(0, 200);
  m_volume.SetRange(0, 100);
  m_osc1Pan.SetRange(-100, 100);
  m_osc2Pan.SetRange(-100, 100);

  m_osc1Pan.SetPos(PanSliderPosition(g_synth.GetOscPan(0)));
  m_osc2Pan.SetPos(PanSliderPosition(g_synth.GetOscPan(1)));

  m_stopButton.EnableWindow(FALSE);
  m_osc1PulseWidth.EnableWindow(FALSE);
  m_osc2PulseWidth.EnableWindow(FALSE);

  CheckDlgButton(kIdOsc1Pwm, BST_CHECKED);
  CheckDlgButton(kIdOsc2Pwm, BST_CHECKED);
  CheckDlgButton(kIdLfoSine, BST_CHECKED);
  CheckDlgButton(kIdLfoToNone, BST_CHECKED);

  // The sliders below show what the starting state leaves in the engine.
  ApplyPanelStart(g_synth);

  m_volume.SetPos(VerticalSliderPosition(1.0, g_synth.GetVolume()));
  m_volume.SetTicFreq(10);

  m_pitch.SetPos(g_synth.GetFrequency());
  ShowFrequency();
  m_pitch.SetTicFreq(100);

  m_osc1Level.SetPos(VerticalSliderPosition(2.0, g_synth.GetOscLevel(0)));
  m_osc2Level.SetPos(VerticalSliderPosition(2.0, g_synth.GetOscLevel(1)));
  m_osc1Level.SetTicFreq(10);
  m_osc2Level.SetTicFreq(10);

  // The engine's detune keeps its start value until a tuning slider moves.
  m_coarseTuning.SetPos(m_coarseTuning.GetRangeMax() / 2);
  m_fineTuning.SetPos(m_fineTuning.GetRangeMax() / 2);

  m_gateCheck.SetCheck(g_synth.GetGate() ? BST_CHECKED : BST_UNCHECKED);

  DescribeForAssistiveTechnology();
  char title[256];
  GetWindowText(title, sizeof title);
  m_baseTitle = title;
  if (m_learn != nullptr) {
    m_learn->SetCoarseTuningPosition(m_coarseTuning.GetPos());
    m_learn->SetFineTuningPosition(m_fineTuning.GetPos());
  }
  UpdateTitle();
  BeginSoundTracking();
  if (m_takeChanges != nullptr || m_learn != nullptr || m_readPrograms != nullptr)
    SetTimer(kFollowTimer, kFollowPeriodMs);
  return TRUE;
}
