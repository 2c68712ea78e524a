// The activity lights, painting while minimised, and the panel's endings.
#include "diagnostics/show_message.h"
#include "diagnostics/string_ids.h"
#include "engine/synth_engine.h"
#include "panel/quillet_dlg.h"
#include "platform/ui/icon.h"

namespace {
int CheckState(bool lit) { return lit ? BST_CHECKED : BST_UNCHECKED; }
}  // namespace

void CQuilletDlg::OnTimer(UINT_PTR timerId) {
  bool outputGone = false;
  bool directLost = false;
  if (timerId == kFollowTimer) {
    FollowEngine();
    FollowLearned();
    FollowPrograms();
    FollowSoundingKeys();
    NoteSoundChange();
  } else {
    {
      CLockGuard guard(*m_panelLock);
      outputGone = m_outputGone != 0;
      m_osc1Light.SetCheck(CheckState(g_synth.IsOscIndicatorLit(0)));
      m_osc2Light.SetCheck(CheckState(g_synth.IsOscIndicatorLit(1)));
      m_osc1Light.UpdateWindow();
      m_osc2Light.UpdateWindow();
      m_lfoLight.SetCheck(CheckState(g_synth.IsLfoIndicatorLit()));
      m_lfoLight.UpdateWindow();
    }
    // Outside the panel lock: the program asks its sound server, and may write its log.
    directLost =
        m_directSound.lost != nullptr && m_directSound.lost(m_directSound.context) && m_playingDirect;
    ShowStatus();
  }
  CDialog::OnTimer(timerId);
  // The render thread has told the user and is ending (see OnOutputGone).
  if (outputGone) OnStop();
  // The direct sound has no thread of its own to tell the user: the panel does.
  if (directLost) {
    OnStop();
    ShowMessageById(IDS_LOST_OUTPUT_DEVICE);
  }
}

void CQuilletDlg::OnPaint() {
  if (!IsIconic()) {
    CDialog::OnPaint();
    return;
  }
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(&paint);
  SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  const int iconWidth = GetSystemMetrics(SM_CXICON);
  const int iconHeight = GetSystemMetrics(SM_CYICON);
  RECT client;
  GetClientRect(&client);
  // Signed division: a client smaller than the icon centres it at a negative offset.
  const int x = (client.right - client.left - iconWidth + 1) / 2;
  const int y = (client.bottom - client.top - iconHeight + 1) / 2;
  DrawIcon(dc, x, y, m_icon);
  EndPaint(&paint);
}

HCURSOR CQuilletDlg::OnQueryDragIcon() { return m_icon; }

void CQuilletDlg::OnClose() {
  if (!MayEnd()) return;
  EndPanel();
  CDialog::OnClose();  // becomes the Cancel command, which ends the panel
}

void CQuilletDlg::OnOK() {
  if (!MayEnd()) return;
  EndPanel();
  CDialog::OnOK();
}

// Escape while a control learns only gives the learning up.
void CQuilletDlg::OnCancel() {
  if (m_learn != nullptr && m_learn->CancelLearning()) {
    UpdateTitle();
    return;
  }
  if (!MayEnd()) return;
  EndPanel();
  CDialog::OnCancel();
}

// The render thread reads the panel lock and the timer ticks take it: all end
// before the lock goes.
void CQuilletDlg::EndPanel() {
  if (m_learn != nullptr) m_learn->CancelLearning();
  ReleaseKeyboardNotes();
  StopSound();
  KillTimer(kLightsTimer);
  KillTimer(kFollowTimer);
  m_panelLock.reset();
}

LRESULT CQuilletDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = CDialog::WindowProc(message, wParam, lParam);
  const bool acted = message == WM_VSCROLL || message == WM_HSCROLL || message == WM_COMMAND;
  if (acted && m_panelLock) {
    // What the hand changed is part of the sound a Program Change would replace next.
    FollowPrograms();
    NoteSoundChange();
  }
  return result;
}
