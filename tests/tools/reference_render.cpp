/*
 * Renders blocks through one engine and appends each, in call order, to three strings holding the
 * same audio in three sample formats. Engine state carries over between calls, so changes made
 * through Engine() affect only the blocks rendered afterwards.
 */
#include "tests/tools/reference_render.h"

#include <vector>

#include "tests/support/twin_engine.h"

ReferenceRender::ReferenceRender(int frames, uint32_t seed, bool panelStart) : m_frames(frames) {
  m_engine.SeedRandomForTest(seed);
  if (panelStart) SetPanelSound(m_engine);
}

void ReferenceRender::Blocks(int count) {
  std::vector<float> ch1(static_cast<size_t>(m_frames));
  std::vector<float> ch2(static_cast<size_t>(m_frames));
  for (int b = 0; b < count; ++b) {
    m_engine.Render(ch1.data(), ch2.data(), m_frames);
    Append(ch1.data(), ch2.data());
  }
}

void ReferenceRender::SplitBlock(int at, const std::function<void()>& between) {
  std::vector<float> ch1(static_cast<size_t>(m_frames));
  std::vector<float> ch2(static_cast<size_t>(m_frames));
  // With 64 frames and at = 10, this fills frames 0 to 9 and the second call the remaining 54, so
  // at must lie within 0 to m_frames.
  m_engine.Render(ch1.data(), ch2.data(), at);
  between();
  m_engine.Render(ch1.data() + at, ch2.data() + at, m_frames - at);
  Append(ch1.data(), ch2.data());
}

void ReferenceRender::Append(const float* ch1, const float* ch2) {
  for (int i = 0; i < m_frames; ++i) {
    f32.append(reinterpret_cast<const char*>(&ch1[i]), 4);
    f32.append(reinterpret_cast<const char*>(&ch2[i]), 4);
  }
  u8 += ConvertBlock(8, ch1, ch2, m_frames);
  s16 += ConvertBlock(16, ch1, ch2, m_frames);
}
