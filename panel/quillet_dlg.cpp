// The panel's construction, its message map, the binding of its control members
// and its initialisation, which brings the controls and the engine into the
// panel's starting state.
#include "panel/quillet_dlg.h"

#include "engine/control_scale.h"
#include "engine/panel_start_state.h"
#include "engine/synth_engine.h"
#include "panel/panel_ids.h"
#include "panel/panel_resources.h"
#include "panel/parameter_controls.h"
#include "platform/ui/icon.h"
#include "platform/ui/menu.h"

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
  ON_WM_HSCROLL()
  ON_BN_CLICKED(kIdGate, &CQuilletDlg::OnGate)
  ON_BN_CLICKED(kIdPreviousPreset, &CQuilletDlg::OnPreviousPreset)
  ON_BN_CLICKED(kIdNextPreset, &CQuilletDlg::OnNextPreset)
  // Every other button from the first radio group's on: the gate's and the presets' entries come first.
  ON_COMMAND_RANGE(kIdOsc1Sine, kIdLastControl, &CQuilletDlg::OnChoiceButton)
  ON_COMMAND(kIdSoundNew, &CQuilletDlg::OnSoundNew)
  ON_COMMAND(kIdSoundOpen, &CQuilletDlg::OnSoundOpen)
  ON_COMMAND(kIdSoundSave, &CQuilletDlg::OnSoundSave)
  ON_COMMAND(kIdSoundSaveAs, &CQuilletDlg::OnSoundSaveAs)
  ON_COMMAND_RANGE(kIdBankFirst, kIdBankLast, &CQuilletDlg::OnBankPreset)
  ON_COMMAND(kIdSoundUndoProgramChange, &CQuilletDlg::OnUndoProgramChange)
  ON_COMMAND(kIdSoundPreviousPreset, &CQuilletDlg::OnPreviousPreset)
  ON_COMMAND(kIdSoundNextPreset, &CQuilletDlg::OnNextPreset)
  ON_COMMAND(kIdKeyboardPlays, &CQuilletDlg::OnKeyboardPlaysCommand)
  ON_COMMAND_RANGE(kIdMidiChannelFirst, kIdMidiChannelLast, &CQuilletDlg::OnMidiChannel)
  ON_COMMAND_RANGE(kIdBendRangeFirst, kIdBendRangeLast, &CQuilletDlg::OnBendRange)
  ON_COMMAND(kIdMidiPanic, &CQuilletDlg::OnPanic)
  ON_COMMAND(kIdHelpShortcuts, &CQuilletDlg::OnHelpShortcuts)
  ON_COMMAND(kIdHelpManual, &CQuilletDlg::OnHelpManual)
  ON_COMMAND(kIdHelpAbout, &CQuilletDlg::OnHelpAbout)
  ON_CONTROL(PSN_KEYDOWN, kIdPianoStrip, &CQuilletDlg::OnStripKeyDown)
  ON_CONTROL(PSN_KEYUP, kIdPianoStrip, &CQuilletDlg::OnStripKeyUp)
  ON_WM_ACTIVATE()
  ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

void CQuilletDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kIdFrequencyReadout, m_frequencyReadout);
  DDX_Control(pDX, kIdStatusLine, m_statusLine);
  DDX_Control(pDX, kIdSoundName, m_soundName);
  DDX_Control(pDX, kIdStart, m_startButton);
  DDX_Control(pDX, kIdStop, m_stopButton);
  DDX_Control(pDX, kIdGate, m_gateCheck);
  DDX_Control(pDX, kIdVolume, m_volume);
  DDX_Control(pDX, kIdPitch, m_pitch);
  DDX_Control(pDX, kIdOsc1Light, m_osc1Light);
  DDX_Control(pDX, kIdOsc2Light, m_osc2Light);
  DDX_Control(pDX, kIdLfoLight, m_lfoLight);
  DDX_Control(pDX, kIdPianoStrip, m_pianoStrip);
}

// No lock is taken here: no render thread exists yet.
BOOL CQuilletDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_icon));
  SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_icon));
  m_panelLock.emplace("m_panelLock");

  SetParameterRanges();
  m_pitch.SetRange(0, kPitchPositions);
  m_volume.SetRange(0, kVolumePositions);
  m_stopButton.EnableWindow(FALSE);

  // The controls show what the starting state leaves in the engine, the output
  // volume with the voice mode's.
  ApplyPanelStart(g_synth);
  ShowSoundControls(Placement::kStarting);
  m_volume.SetTicFreq(10);

  m_pitch.SetPos(g_synth.GetFrequency());
  ShowFrequency();
  m_pitch.SetTicFreq(100);

  m_gateCheck.SetCheck(g_synth.GetGate() ? BST_CHECKED : BST_UNCHECKED);
  ShowStatus();
  ShowStripKeys();
  ShowMidiChoices();
  if (CMenu* menu = GetMenu(); menu != nullptr && m_manual == nullptr)
    menu->EnableMenuItem(kIdHelpManual, MF_GRAYED);

  DescribeForAssistiveTechnology();
  char title[256];
  GetWindowText(title, sizeof title);
  m_baseTitle = title;
  UpdateTitle();
  BeginSoundTracking();
  if (m_takeChanges != nullptr || m_learn != nullptr || m_readPrograms != nullptr || m_readKeys != nullptr)
    SetTimer(kFollowTimer, kFollowPeriodMs);
  return TRUE;
}
