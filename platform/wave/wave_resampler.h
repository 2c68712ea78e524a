#pragma once
// Band-limited sample-rate conversion for the sound system's real-time thread, for
// hosts that cannot play the opened format directly. Each output frame is the input
// convolved with a Kaiser-windowed sinc, evaluated at the output frame's fractional
// input position from a table of filter phases (linear interpolation between phases).
// The filter history carries across calls, so there are no clicks at buffer joins.
// Configure allocates; Reset and Render never do.
#include <cmath>
#include <vector>

class SincResampler {
 public:
  // False when the arguments make no sense or memory runs out.
  bool Configure(unsigned channels, double inputRate, double outputRate);
  // Forgets the history: the next output starts from silence.
  void Reset();

  // Writes outFrames interleaved frames to out. source(float* frame) supplies the
  // next input frame (channels values) each time one is needed.
  template <typename Source>
  void Render(float* out, unsigned outFrames, Source&& source) {
    for (unsigned n = 0; n < outFrames; ++n) {
      InterpolateKernel();
      for (unsigned c = 0; c < m_channels; ++c) {
        const float* x = &m_history[c * 2 * m_taps + m_write];  // oldest first
        double sum = 0;
        for (unsigned k = 0; k < m_taps; ++k) sum += static_cast<double>(x[k]) * m_kernel[k];
        out[n * m_channels + c] = static_cast<float>(sum);
      }
      m_fraction += m_step;
      while (m_fraction >= 1.0) {
        m_fraction -= 1.0;
        source(m_frame.data());
        Push(m_frame.data());
      }
    }
  }

  unsigned Taps() const { return m_taps; }

 private:
  void InterpolateKernel();
  void Push(const float* frame);

  unsigned m_channels = 0;
  unsigned m_taps = 0;
  unsigned m_phases = 0;
  double m_step = 1;             // input frames per output frame
  double m_fraction = 0;         // output position past the window's centre, in input frames
  unsigned m_write = 0;          // the oldest history slot, overwritten next
  std::vector<float> m_table;    // (m_phases + 1) rows of m_taps
  std::vector<double> m_kernel;  // this output frame's taps
  std::vector<float> m_history;  // per channel, 2 * m_taps: each frame stored twice
  std::vector<float> m_frame;
};
