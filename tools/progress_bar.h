#pragma once
// A one-line progress bar for long renders, redrawn in place on a terminal.
#include <cstdint>
#include <cstdio>

class ProgressBar {
 public:
  ProgressBar(FILE* out, int64_t totalBlocks, double secondsPerBlock);
  // Redraws only when the shown percentage changes, so it costs nothing per block.
  void Update(int64_t blocksDone);
  // Leaves the completed bar on its own line.
  void Finish();

 private:
  void Draw(int percent, int64_t blocksDone);

  FILE* m_out;
  int64_t m_totalBlocks;
  double m_secondsPerBlock;
  int m_shownPercent = -1;
};
