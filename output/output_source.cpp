// The staging buffer and the float-to-PCM conversion shared by every output.
// Conversion is defined for every float: NaN converts as 0.0 does and anything
// out of range clamps. The clamp happens in double before the integer conversion,
// because converting an out-of-range double to int is undefined.
#include "output/output_source.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <new>

namespace {

std::atomic<int> s_allocationsUntilFailure{0};

uint8_t ToUnsigned8(float sample) {
  double scaled = (static_cast<double>(sample) + 1.0) * 128.0;
  if (std::isnan(scaled)) scaled = 128.0;
  if (scaled <= 0.0) return 0;
  if (scaled >= 255.0) return 255;
  return static_cast<uint8_t>(static_cast<int>(scaled));
}

int16_t ToSigned16(float sample) {
  double scaled = static_cast<double>(sample) * 32768.0;
  if (std::isnan(scaled)) scaled = 0.0;
  if (scaled <= -32768.0) return -32768;
  if (scaled >= 32767.0) return 32767;
  return static_cast<int16_t>(static_cast<int>(scaled));
}

}  // namespace

void COutputSource::FailAllocationForTest(int nth) {
  s_allocationsUntilFailure.store(nth, std::memory_order_relaxed);
}

bool COutputSource::AllocationMustFail() {
  int remaining = s_allocationsUntilFailure.load(std::memory_order_relaxed);
  if (remaining <= 0) return false;
  s_allocationsUntilFailure.store(remaining - 1, std::memory_order_relaxed);
  return remaining == 1;
}

std::unique_ptr<uint8_t[]> COutputSource::AllocateBytes(int bytes) {
  if (bytes < 0 || AllocationMustFail()) return nullptr;
  return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[static_cast<size_t>(bytes)]);
}

void COutputSource::Resize(int frames) {
  const int bytes = (m_bitsPerSample / 8) * m_channels * frames;
  if (frames == m_frameCount && bytes == m_bufferBytes) return;
  m_staging.reset();
  m_staging = AllocateBytes(bytes);
  if (m_staging) {
    m_bufferBytes = bytes;
    m_frameCount = frames;
  } else {
    // Out of memory: hold nothing, so that the sizes never promise a buffer.
    m_bufferBytes = 0;
    m_frameCount = 0;
  }
  FillSilence();
}

void COutputSource::FillSilence() {
  m_ready.store(1, std::memory_order_relaxed);
  if (m_staging) {
    const int silence = m_bitsPerSample == 8 ? 127 : 0;
    std::memset(m_staging.get(), silence, static_cast<size_t>(m_bufferBytes));
  }
}

int COutputSource::Write(const float* ch1, const float* ch2, int frames) {
  const float* first = ch1 != nullptr ? ch1 : ch2;
  const float* second = ch2 != nullptr ? ch2 : ch1;
  if (first == nullptr || frames <= 0) return 1;

  const int channelsWritten = m_channels == 2 ? 2 : 1;
  const int sampleBytes = m_bitsPerSample / 8;
  if (sampleBytes <= 0) return 1;
  // A caller that sized too small gets what fits rather than a heap overrun.
  const int framesThatFit = m_bufferBytes / (sampleBytes * channelsWritten);
  if (frames > framesThatFit) frames = framesThatFit;

  uint8_t* out = m_staging.get();
  if (m_bitsPerSample == 8) {
    for (int i = 0; i < frames; ++i) {
      *out++ = ToUnsigned8(first[i]);
      if (channelsWritten == 2) *out++ = ToUnsigned8(second[i]);
    }
  } else if (m_bitsPerSample == 16) {
    for (int i = 0; i < frames; ++i) {
      const int16_t left = ToSigned16(first[i]);
      std::memcpy(out, &left, sizeof left);
      out += sizeof left;
      if (channelsWritten == 2) {
        const int16_t right = ToSigned16(second[i]);
        std::memcpy(out, &right, sizeof right);
        out += sizeof right;
      }
    }
  }
  return 1;
}
