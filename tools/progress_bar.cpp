/*
 * Overwrites one console line by starting each draw with a carriage return. Update and Finish both
 * go through Draw, which records the percentage shown so that Update can skip repeats. Finish
 * comes last, since it ends the line.
 */
#include "tools/progress_bar.h"

namespace {
constexpr int kBarWidth = 40;
}

ProgressBar::ProgressBar(FILE* out, int64_t totalBlocks, double secondsPerBlock)
    : m_out(out), m_totalBlocks(totalBlocks > 0 ? totalBlocks : 1), m_secondsPerBlock(secondsPerBlock) {}

void ProgressBar::Update(int64_t blocksDone) {
  // Multiplying first keeps the fraction: 5 of 300 blocks gives 500 / 300 = 1, where 5 / 300 would
  // already be 0.
  const int percent = static_cast<int>(blocksDone * 100 / m_totalBlocks);
  if (percent != m_shownPercent) Draw(percent, blocksDone);
}

void ProgressBar::Finish() {
  Draw(100, m_totalBlocks);
  std::fputc('\n', m_out);
  std::fflush(m_out);
}

void ProgressBar::Draw(int percent, int64_t blocksDone) {
  m_shownPercent = percent;
  char bar[kBarWidth + 1];
  const int filled = percent * kBarWidth / 100;
  for (int i = 0; i < kBarWidth; ++i) bar[i] = i < filled ? '#' : '-';
  bar[kBarWidth] = '\0';
  std::fprintf(m_out, "\r[%s] %3d%%  %.1f / %.1f s", bar, percent, blocksDone * m_secondsPerBlock,
               m_totalBlocks * m_secondsPerBlock);
  std::fflush(m_out);
}
