// Start and Stop: the direct sound, or one render thread, between them. The panel
// lock guards the stop flag between this thread and the render thread; the panel
// must outlive the render thread, so every ending goes through StopSound first.
#include <string>
#include <utility>

#include "panel/quillet_dlg.h"

namespace {
constexpr unsigned kStopWaitMs = 2000;
}  // namespace

void CQuilletDlg::OnStart() {
  // Start is enabled only while no render thread exists, so nobody reads the flags.
  m_stopRequested = 0;
  m_outputGone = 0;
  m_playingDirect = m_directSound.start != nullptr && m_directSound.start(m_directSound.context);
  if (!m_playingDirect) {
    g_blockConfig.SetBlockLength(m_blockLength);
    StartRenderThread();
  }
  m_stopButton.EnableWindow(TRUE);
  m_startButton.EnableWindow(FALSE);
  // 0 ms: the platform raises it to its minimum period.
  SetTimer(kLightsTimer, 0);
  ShowStatus();
}

void CQuilletDlg::OnStop() {
  StopSound();
  KillTimer(kLightsTimer);
  m_stopButton.EnableWindow(FALSE);
  m_startButton.EnableWindow(TRUE);
  ShowStatus();
}

// The line-out's device opens on the render thread after Start, so the lights' ticks ask again.
void CQuilletDlg::ShowStatus() {
  const bool playing = m_playingDirect || m_renderThread != nullptr;
  std::string text = m_describeSound != nullptr ? m_describeSound(m_describeContext, playing, m_playingDirect)
                     : playing                  ? "Playing"
                                                : "Stopped";
  if (text == m_statusText) return;
  m_statusText = std::move(text);
  m_statusLine.SetWindowText(m_statusText.c_str());
}

void CQuilletDlg::StopSound() {
  if (m_playingDirect) {
    m_directSound.stop(m_directSound.context);
    m_playingDirect = false;
  }
  StopRenderThread();
}

void CQuilletDlg::StartRenderThread() {
  if (m_renderThread) return;
  m_stopRequested = 0;
  m_renderThread = CThread::Create(RenderThreadProc, static_cast<CRenderThreadOwner*>(this));
}

// A thread that does not end in time is ended forcibly; the layer's forced end
// returns only once the thread can no longer reach this panel or its lock.
void CQuilletDlg::StopRenderThread() {
  if (!m_renderThread) return;
  {
    CLockGuard guard(*m_panelLock);
    m_stopRequested = 1;
  }
  if (!m_renderThread->Wait(kStopWaitMs)) m_renderThread->ForceEnd();
  m_renderThread.reset();
}

int CQuilletDlg::ReadStopRequested() {
  CLockGuard guard(*m_panelLock);
  return m_stopRequested;
}

// The render thread may touch no window, so it only leaves word; the lights' timer,
// which runs while the transport does, takes the panel back to Stopped.
void CQuilletDlg::OnOutputGone() {
  CLockGuard guard(*m_panelLock);
  m_outputGone = 1;
}
