#pragma once
// The abstract audio output: the PCM format, one staging buffer of converted PCM
// bytes that holds exactly one block, the ready flag that tells the producer when
// the staging buffer may take the next block, and the open flag. A concrete output
// supplies opening, closing and moving the staging buffer to its destination.
#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/line_out_format.h"

class COutputSource {
 public:
  COutputSource() = default;
  virtual ~COutputSource() = default;
  COutputSource(const COutputSource&) = delete;
  COutputSource& operator=(const COutputSource&) = delete;

  virtual int IsDevice() = 0;
  virtual const char* GetName() = 0;
  virtual int Open() = 0;  // 1 success, 0 failure
  virtual void Close() = 0;
  virtual int IsReady() { return m_ready.load(std::memory_order_relaxed); }
  // Converts the block into the staging buffer; returns 1. Neither sizes the buffer
  // nor touches the ready flag: the caller has sized it for at least `frames`.
  virtual int Write(const float* ch1, const float* ch2, int frames);

  void SetChannels(int channels) { m_channels = channels; }
  void SetBitsPerSample(int bits) { m_bitsPerSample = bits; }
  void SetSampleRate(int rate) { m_sampleRate = rate; }
  int GetChannels() const { return m_channels; }
  int GetBitsPerSample() const { return m_bitsPerSample; }
  int GetSampleRate() const { return m_sampleRate; }

  void Resize(int frames);
  void FillSilence();

  int GetFrameCount() const { return m_frameCount; }
  int GetBufferBytes() const { return m_bufferBytes; }
  const uint8_t* GetStaging() const { return m_staging.get(); }
  int IsOpen() const { return m_open.load(std::memory_order_relaxed); }

  // Test seam: the nth buffer allocation of any output from now on (1 = the next)
  // fails as if memory had run out; 0 disarms it.
  static void FailAllocationForTest(int nth);

 protected:
  // Every buffer an output owns comes from here: nullptr when memory runs out.
  static std::unique_ptr<uint8_t[]> AllocateBytes(int bytes);
  // True when the allocation about to be made must fail (see FailAllocationForTest).
  static bool AllocationMustFail();

  int m_frameCount = 0;
  int m_bufferBytes = 0;
  std::atomic<int> m_ready{0};
  std::unique_ptr<uint8_t[]> m_staging;
  int m_channels = 1;
  int m_bitsPerSample = 8;
  int m_sampleRate = kLineOutSampleRate;
  std::atomic<int> m_open{0};
};
