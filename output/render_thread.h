#pragma once
// The transport's worker: the block length handed from Start to the render thread,
// and the thread's procedure, which owns its output for its whole life and loops
// render, write, check the stop flag.
#include "platform/sync/sync.h"

class CBlockConfig {
 public:
  void SetBlockLength(int frames);
  int GetBlockLength();

 private:
  int m_blockLength = 0;
  CCriticalSection m_lock{"g_blockConfig.m_lock"};
};

extern CBlockConfig g_blockConfig;

// What the render thread needs of the panel that started it.
class CRenderThreadOwner {
 public:
  // The stop flag, read with the panel lock held.
  virtual int ReadStopRequested() = 0;
  // The output device could not be opened, or was lost while playing, and the
  // thread is ending: the panel goes back to its stopped state on its own thread.
  // Called once, after the user has been told.
  virtual void OnOutputGone() = 0;

 protected:
  ~CRenderThreadOwner() = default;
};

// How long, while playing blocks of `frames` frames, the render thread waits for a
// buffer from a device that may fall silent without a word before it gives the
// device up: eight block lengths, never less than for the standard block (750 ms).
unsigned LostAfterSilenceMs(int frames);

// Entry of the render thread; `owner` is the CRenderThreadOwner that started it.
// Always returns 0.
unsigned RenderThreadProc(void* owner);
