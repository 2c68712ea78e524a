// The converting path's resampler, driven directly with a sine.
#include "platform/wave/wave_resampler.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Renders sines through SincResampler and judges the output either against a fitted sine or,
// sample for sample, against a second resampler's output. A SineSource hands over one input frame
// per call and keeps its own position, so two renderings that are to match need a source each,
// both starting at n = 0. Output is interleaved, which is why buffer sizes and offsets are
// multiplied by the channel count. Configure comes before Render, and its result is asserted
// first.
constexpr double kPi = 3.14159265358979323846;

// A sine source for the resampler: one channel, or the same on both.
struct SineSource {
  double frequency, rate, amplitude;
  unsigned channels;
  long n = 0;
  void operator()(float* frame) {
    // The phase is worked out afresh from the frame number, so no rounding error builds up over a
    // long run. n moves once per frame, not per channel, so both channels carry the same value.
    auto value = static_cast<float>(amplitude * std::sin(2 * kPi * frequency * n++ / rate));
    for (unsigned c = 0; c < channels; ++c) frame[c] = value;
  }
};

// residualRms is what remains of the signal once the fitted sine is taken away: noise, harmonics
// and images together.
struct Fit {
  double amplitude;
  double residualRms;
};

// Least-squares fit of a sine of the given frequency to channel 0 of out[begin, end).
Fit FitSine(const std::vector<float>& out, unsigned channels, double frequency, double rate, size_t begin,
            size_t end) {
  // These are the sums of the normal equations a*ss + b*sc = ys and a*sc + b*cc = yc, for the
  // model a*sin + b*cos.
  double ss = 0, cc = 0, sc = 0, ys = 0, yc = 0;
  for (size_t n = begin; n < end; ++n) {
    double s = std::sin(2 * kPi * frequency * n / rate), c = std::cos(2 * kPi * frequency * n / rate);
    double y = out[n * channels];
    ss += s * s, cc += c * c, sc += s * c, ys += y * s, yc += y * c;
  }
  // The range must be long enough for sine and cosine to be independent; over an empty one det is
  // 0 and the fit has no meaning.
  double det = ss * cc - sc * sc;
  double a = (ys * cc - yc * sc) / det, b = (yc * ss - ys * sc) / det;
  double residual = 0;
  for (size_t n = begin; n < end; ++n) {
    double model =
        a * std::sin(2 * kPi * frequency * n / rate) + b * std::cos(2 * kPi * frequency * n / rate);
    residual += (out[n * channels] - model) * (out[n * channels] - model);
  }
  // Combining both parts makes the level independent of phase, so the resampler's delay does not
  // count as an error: a = 0.3 and b = 0.4 give 0.5.
  return {std::hypot(a, b), std::sqrt(residual / (end - begin))};
}

struct RateCase {
  double input, output, frequency;
  unsigned channels;
};

void PrintTo(const RateCase& c, std::ostream* os) {
  *os << c.input << "->" << c.output << " at " << c.frequency << " Hz, " << c.channels << " ch";
}

class ResamplerTone : public testing::TestWithParam<RateCase> {};

TEST_P(ResamplerTone, KeepsFrequencyAndLevelWithLowDistortion) {
  const RateCase& c = GetParam();
  SincResampler resampler;
  ASSERT_TRUE(resampler.Configure(c.channels, c.input, c.output));
  SineSource source{c.frequency, c.input, 0.5, c.channels};
  auto frames = static_cast<size_t>(c.output);  // one second
  std::vector<float> out(frames * c.channels);
  resampler.Render(out.data(), static_cast<unsigned>(frames), source);

  // The first output frames are left out because the filter is still filling from silence there,
  // which would spoil both the level and the residual.
  size_t settle = 4 * resampler.Taps();
  Fit fit = FitSine(out, c.channels, c.frequency, c.output, settle, frames);
  EXPECT_NEAR(fit.amplitude, 0.5, 0.5 * 0.01);
  EXPECT_LT(fit.residualRms / 0.5, 1e-3);  // distortion and images below -60 dB
  if (c.channels == 2) {
    for (size_t n = settle; n < frames; ++n) ASSERT_EQ(out[2 * n], out[2 * n + 1]);
  }
}

// The 8000 Hz case is the hard one for images: at 22050 Hz input the first image lies at 14050 Hz,
// below the output's 24000 Hz limit, so a weak filter would show it in the residual.
INSTANTIATE_TEST_SUITE_P(Resampler, ResamplerTone,
                         testing::Values(RateCase{22050, 44100, 440, 2}, RateCase{22050, 48000, 440, 1},
                                         RateCase{22050, 48000, 8000, 2}, RateCase{44100, 22050, 440, 1},
                                         RateCase{22050, 22050, 1000, 1}));

TEST(Resampler, ChunkedRenderingMatchesOneLongCall) {
  SincResampler whole, chunked;
  ASSERT_TRUE(whole.Configure(2, 22050, 48000));
  ASSERT_TRUE(chunked.Configure(2, 22050, 48000));
  SineSource a{440, 22050, 0.5, 2}, b{440, 22050, 0.5, 2};
  constexpr unsigned kFrames = 9600;
  std::vector<float> expected(2 * kFrames), actual(2 * kFrames);
  whole.Render(expected.data(), kFrames, a);
  unsigned done = 0;
  // The sizes add up to 3705 frames, and the call after the loop renders the other 5895. Uneven
  // sizes make the calls end at varied positions between input frames, which the resampler must
  // carry over.
  for (unsigned size : {1u, 7u, 137u, 512u, 1000u, 2048u}) {
    chunked.Render(actual.data() + 2 * done, size, b);
    done += size;
  }
  chunked.Render(actual.data() + 2 * done, kFrames - done, b);
  EXPECT_EQ(actual, expected);
}

TEST(Resampler, ResetStartsAgainFromSilence) {
  SincResampler fresh, reused;
  ASSERT_TRUE(fresh.Configure(1, 22050, 44100));
  ASSERT_TRUE(reused.Configure(1, 22050, 44100));
  // Another frequency and a higher level than the tone below, so that any history kept across
  // Reset would change the output.
  SineSource warmUp{1234, 22050, 0.9, 1};
  std::vector<float> scratch(1000);
  reused.Render(scratch.data(), 1000, warmUp);
  reused.Reset();

  SineSource a{440, 22050, 0.5, 1}, b{440, 22050, 0.5, 1};
  std::vector<float> expected(2000), actual(2000);
  fresh.Render(expected.data(), 2000, a);
  reused.Render(actual.data(), 2000, b);
  EXPECT_EQ(actual, expected);
}

TEST(Resampler, ConfigureRejectsNonsense) {
  SincResampler resampler;
  EXPECT_FALSE(resampler.Configure(0, 22050, 44100));
  EXPECT_FALSE(resampler.Configure(2, 0, 44100));
  EXPECT_FALSE(resampler.Configure(2, 22050, -1));
  // NaN fails every ordered comparison, so a check for rates at or below zero would not catch it
  // by itself.
  EXPECT_FALSE(resampler.Configure(2, std::nan(""), 44100));
}

}  // namespace
