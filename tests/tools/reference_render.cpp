#include "tests/tools/reference_render.h"

#include <vector>

#include "output/output_source.h"

namespace {

// Only the base conversion is wanted: the test's own minimal output.
class ConversionOnly : public COutputSource {
 public:
  int IsDevice() override { return 0; }
  const char* GetName() override { return ""; }
  int Open() override { return 1; }
  void Close() override {}
};

std::string Convert(int bits, const float* ch1, const float* ch2, int frames) {
  ConversionOnly out;
  out.SetChannels(2);
  out.SetBitsPerSample(bits);
  out.Resize(frames);
  out.Write(ch1, ch2, frames);
  return std::string(reinterpret_cast<const char*>(out.GetStaging()), size_t(out.GetBufferBytes()));
}

}  // namespace

void ApplyPanelStartForTest(CSynthEngine& e) {
  e.SetOscWaveform(0, 4);
  e.SetOscWaveform(1, 4);
  e.NoteOn(69, 80);
  e.SetOscLevel(0, 0.5f);
  e.SetOscLevel(1, 0.5f);
  e.SetSampleRate(22050);
}

ReferenceRender::ReferenceRender(int frames, uint32_t seed, bool panelStart) : m_frames(frames) {
  m_engine.SeedRandomForTest(seed);
  if (panelStart) ApplyPanelStartForTest(m_engine);
}

void ReferenceRender::Blocks(int count) {
  std::vector<float> ch1(static_cast<size_t>(m_frames));
  std::vector<float> ch2(static_cast<size_t>(m_frames));
  for (int b = 0; b < count; ++b) {
    m_engine.Render(ch1.data(), ch2.data(), m_frames);
    for (int i = 0; i < m_frames; ++i) {
      f32.append(reinterpret_cast<const char*>(&ch1[size_t(i)]), 4);
      f32.append(reinterpret_cast<const char*>(&ch2[size_t(i)]), 4);
    }
    u8 += Convert(8, ch1.data(), ch2.data(), m_frames);
    s16 += Convert(16, ch1.data(), ch2.data(), m_frames);
  }
}
