// The vectorised sine, four doubles at a time. This file alone is built with
// -mavx2 -mfma, so it includes nothing whose inline functions another file
// could share: the linker might otherwise keep this file's AVX2 copy of them.
//
// sin(x) = +-sin(r) or +-cos(r) with r = x - k pi/2, k the integer nearest
// x 2/pi. For |x| < 2^10, r is taken against pi/2 in three parts with fused
// multiply-adds, so it is good to a few units in its last place even where x
// nearly hits a multiple of pi/2; the two polynomials are the classic minimax
// ones for |r| <= pi/4 (errors below 2^-58). The result y is then good to a
// few units in the last place of a double, as is the C library's. y rounded
// to a float is the answer when y lies more than kMargin units from the
// midpoint between two floats: the true sine and the C library's both lie on
// the same side then. The other arguments go to the C library.

#include <immintrin.h>

#include <cmath>

#include "engine/fast_sine.h"
#include "engine/fast_sine_avx2.h"

namespace engine_detail {

namespace {

constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
constexpr double kHalfPi1 = 0x1.921fb54442d18p+0;
constexpr double kHalfPi2 = 0x1.1a62633145c07p-54;
constexpr double kHalfPi3 = -0x1.f1976b7ed8fbcp-110;

constexpr double kSin1 = -1.66666666666666324348e-01;
constexpr double kSin2 = 8.33333333332248946124e-03;
constexpr double kSin3 = -1.98412698298579493134e-04;
constexpr double kSin4 = 2.75573137070700676789e-06;
constexpr double kSin5 = -2.50507602534068634195e-08;
constexpr double kSin6 = 1.58969099521155010221e-10;

constexpr double kCos1 = 4.16666666666666019037e-02;
constexpr double kCos2 = -1.38888888888741095749e-03;
constexpr double kCos3 = 2.48015872894767294178e-05;
constexpr double kCos4 = -2.75573143513906633035e-07;
constexpr double kCos5 = 2.08757232129817482790e-09;
constexpr double kCos6 = -1.13596475577881948265e-11;

// A double carries 29 bits below a float's last place; their midpoint pattern
// is the float rounding boundary. Far more than both evaluations' errors.
constexpr long long kBelowFloatMask = (1LL << 29) - 1;
constexpr long long kMidpoint = 1LL << 28;
constexpr long long kMargin = 1LL << 8;

// The smallest normal float: below it a float keeps fewer bits than above.
constexpr double kSmallestNormalFloat = 0x1p-126;

inline __m256d Broadcast(double v) { return _mm256_set1_pd(v); }

// Four sines; *unsure gets a bit per lane (movemask order) the C library must answer.
inline __m128 FourSines(__m256d x, int* unsure) {
  const __m256d signBit = Broadcast(-0.0);
  const __m256d ax = _mm256_andnot_pd(signBit, x);
  const __m256d inDomain = _mm256_and_pd(_mm256_cmp_pd(ax, Broadcast(kFastSineLow), _CMP_GE_OQ),
                                         _mm256_cmp_pd(ax, Broadcast(kFastSineHigh), _CMP_LT_OQ));
  // Outside the domain (NaN too) work on 1.0 instead, so nothing overflows.
  const __m256d xs = _mm256_blendv_pd(Broadcast(1.0), x, inDomain);

  const __m256d k = _mm256_round_pd(_mm256_mul_pd(xs, Broadcast(kTwoOverPi)),
                                    _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
  __m256d r = _mm256_fnmadd_pd(k, Broadcast(kHalfPi1), xs);
  r = _mm256_fnmadd_pd(k, Broadcast(kHalfPi2), r);
  r = _mm256_fnmadd_pd(k, Broadcast(kHalfPi3), r);
  const __m256d z = _mm256_mul_pd(r, r);

  // sin r = r + r^3 (S1 + z (S2 + ... ))
  __m256d ps = _mm256_fmadd_pd(z, Broadcast(kSin6), Broadcast(kSin5));
  ps = _mm256_fmadd_pd(z, ps, Broadcast(kSin4));
  ps = _mm256_fmadd_pd(z, ps, Broadcast(kSin3));
  ps = _mm256_fmadd_pd(z, ps, Broadcast(kSin2));
  ps = _mm256_fmadd_pd(z, ps, Broadcast(kSin1));
  const __m256d sinR = _mm256_fmadd_pd(_mm256_mul_pd(z, r), ps, r);

  // cos r = 1 - z/2 + z^2 (C1 + z (C2 + ... ))
  __m256d pc = _mm256_fmadd_pd(z, Broadcast(kCos6), Broadcast(kCos5));
  pc = _mm256_fmadd_pd(z, pc, Broadcast(kCos4));
  pc = _mm256_fmadd_pd(z, pc, Broadcast(kCos3));
  pc = _mm256_fmadd_pd(z, pc, Broadcast(kCos2));
  pc = _mm256_fmadd_pd(z, pc, Broadcast(kCos1));
  const __m256d cosR =
      _mm256_fmadd_pd(_mm256_mul_pd(z, z), pc, _mm256_fnmadd_pd(z, Broadcast(0.5), Broadcast(1.0)));

  // Quadrant k mod 4: odd takes the cosine, 2 and 3 change the sign.
  const __m256i quadrant = _mm256_cvtepi32_epi64(_mm256_cvtpd_epi32(k));
  const __m256i one = _mm256_set1_epi64x(1);
  const __m256d useCos = _mm256_castsi256_pd(_mm256_cmpeq_epi64(_mm256_and_si256(quadrant, one), one));
  const __m256d negate = _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_srli_epi64(quadrant, 1), 63));
  const __m256d y = _mm256_xor_pd(_mm256_blendv_pd(sinR, cosR, useCos), negate);

  const __m256i below = _mm256_and_si256(_mm256_castpd_si256(y), _mm256_set1_epi64x(kBelowFloatMask));
  const __m256i nearMidpoint =
      _mm256_and_si256(_mm256_cmpgt_epi64(below, _mm256_set1_epi64x(kMidpoint - kMargin)),
                       _mm256_cmpgt_epi64(_mm256_set1_epi64x(kMidpoint + kMargin), below));
  const __m256d normal =
      _mm256_cmp_pd(_mm256_andnot_pd(signBit, y), Broadcast(kSmallestNormalFloat), _CMP_GE_OQ);
  const __m256d sure = _mm256_andnot_pd(_mm256_castsi256_pd(nearMidpoint), _mm256_and_pd(inDomain, normal));
  *unsure = ~_mm256_movemask_pd(sure) & 0xf;
  return _mm256_cvtpd_ps(y);
}

// The C library answers the lanes marked unsure.
inline int AskTheLibrary(const double* x, float* out, int unsure, int lanes) {
  int asked = 0;
  for (int l = 0; l < lanes; ++l) {
    if ((unsure >> l) & 1) {
      out[l] = static_cast<float>(std::sin(x[l]));
      ++asked;
    }
  }
  return asked;
}

}  // namespace

int RoundedSinesAvx2(const double* x, float* out, int count) {
  int fallbacks = 0;
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    int unsure = 0;
    _mm_storeu_ps(out + i, FourSines(_mm256_loadu_pd(x + i), &unsure));
    if (unsure != 0) fallbacks += AskTheLibrary(x + i, out + i, unsure, 4);
  }
  if (i < count) {
    const int lanes = count - i;
    double in[4] = {1.0, 1.0, 1.0, 1.0};
    float result[4];
    for (int l = 0; l < lanes; ++l) in[l] = x[i + l];
    int unsure = 0;
    _mm_storeu_ps(result, FourSines(_mm256_loadu_pd(in), &unsure));
    fallbacks += AskTheLibrary(in, result, unsure, lanes);
    for (int l = 0; l < lanes; ++l) out[i + l] = result[l];
  }
  return fallbacks;
}

}  // namespace engine_detail
