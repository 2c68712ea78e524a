// The six waveform steps. All voices share the oscillator's phase field, each
// in its own units, and correct it at most once per sample, so a phase taken
// over from another voice returns to range one correction per frame.

#include <cmath>
#include <cstdint>

#include "engine/engine_math.h"
#include "engine/relaxed_atomic.h"
#include "engine/synth_engine.h"
#include "engine/voice_frame.h"

using tinkertone::kFullCircle;
using tinkertone::Load;
using tinkertone::RunVoiceFrames;
using tinkertone::Store;

void CSynthEngine::RenderSine(int oscIndex, int targetFrequency, float targetAmplitude,
                              float* channel1, float* channel2, int frameCount) {
    SynthOsc& o = osc[oscIndex];
    RunVoiceFrames<true>(*this, oscIndex, targetFrequency, targetAmplitude, channel1, channel2,
                         frameCount, [&](int f, float a) {
        float phase = static_cast<float>(Load(o.phase) + f * kFullCircle / Load(sampleRate));
        if (phase > kFullCircle) phase = static_cast<float>(phase - kFullCircle);
        Store(o.phase, phase);
        // Peaks at twice the frame amplitude, unlike the other voices.
        const float sine = static_cast<float>(std::sin(static_cast<double>(phase)));
        const float s = static_cast<float>(sine * (static_cast<double>(a) + a));
        Store(o.lastSample, s);
        return s;
    });
}

void CSynthEngine::RenderSawtooth(int oscIndex, int targetFrequency, float targetAmplitude,
                                  float* channel1, float* channel2, int frameCount) {
    SynthOsc& o = osc[oscIndex];
    RunVoiceFrames<true>(*this, oscIndex, targetFrequency, targetAmplitude, channel1, channel2,
                         frameCount, [&](int f, float a) {
        const int64_t d = 2 * static_cast<int64_t>(f);  // wide: f may be saturated
        float phase = static_cast<float>(Load(o.phase) + static_cast<double>(d) / Load(sampleRate));
        if (phase > 1.0f) phase = static_cast<float>(phase - 2.0);
        Store(o.phase, phase);
        const float s = static_cast<float>(static_cast<double>(phase) * a);
        Store(o.lastSample, s);
        return s;
    });
}

// Keeps its direction (+1 up, -1 down) in lastSample instead of the sample.
// A turn folds to 1 - phase or -1 - phase, so the wave repeats at half f.
void CSynthEngine::RenderTriangle(int oscIndex, int targetFrequency, float targetAmplitude,
                                  float* channel1, float* channel2, int frameCount) {
    SynthOsc& o = osc[oscIndex];
    RunVoiceFrames<true>(*this, oscIndex, targetFrequency, targetAmplitude, channel1, channel2,
                         frameCount, [&](int f, float a) {
        float direction = Load(o.lastSample);
        if (direction != 1.0f && direction != -1.0f) {
            direction = 1.0f;
            Store(o.lastSample, direction);
        }
        const double increment = static_cast<double>(f) / Load(sampleRate);
        float phase = Load(o.phase);
        if (direction > 0.0f) {
            phase = static_cast<float>(increment + phase);
            if (phase > 1.0f) {
                phase = static_cast<float>(1.0 - phase);
                Store(o.lastSample, -1.0f);
            }
        } else {
            phase = static_cast<float>(phase - increment);
            if (phase < -1.0f) {
                phase = static_cast<float>(-1.0 - phase);
                Store(o.lastSample, 1.0f);
            }
        }
        Store(o.phase, phase);
        return static_cast<float>(static_cast<double>(a) * phase);
    });
}

void CSynthEngine::RenderPulse(int oscIndex, int targetFrequency, float targetAmplitude,
                               float* channel1, float* channel2, int frameCount) {
    SynthOsc& o = osc[oscIndex];
    const double threshold = Load(o.pulseWidth) * 0.5;  // low for the first pulseWidth / 2
    RunVoiceFrames<true>(*this, oscIndex, targetFrequency, targetAmplitude, channel1, channel2,
                         frameCount, [&](int f, float a) {
        float phase = static_cast<float>(static_cast<double>(f) / Load(sampleRate) + Load(o.phase));
        if (phase > 1.0f) phase = static_cast<float>(phase - 1.0);
        Store(o.phase, phase);
        const float s = phase > threshold ? a : -a;
        Store(o.lastSample, s);
        return s;
    });
}

// A pulse whose switching point the oscillator's own slow sine moves between
// 0.5 and 0.5 + depth / 2 of the cycle.
void CSynthEngine::RenderPwm(int oscIndex, int targetFrequency, float targetAmplitude,
                             float* channel1, float* channel2, int frameCount) {
    SynthOsc& o = osc[oscIndex];
    const double depth = Load(o.pwmDepth);
    RunVoiceFrames<true>(*this, oscIndex, targetFrequency, targetAmplitude, channel1, channel2,
                         frameCount, [&](int f, float a) {
        const double rateBase = Load(sampleRate);
        float modPhase = static_cast<float>(Load(o.pwmPhase) + Load(o.pwmRate) * kFullCircle / rateBase);
        if (modPhase > kFullCircle) modPhase = static_cast<float>(modPhase - kFullCircle);
        Store(o.pwmPhase, modPhase);
        const float m = static_cast<float>(std::sin(static_cast<double>(modPhase)));
        const float width = static_cast<float>(0.5 + ((m + 1.0) * 0.5 * depth) * 0.5);
        float phase = static_cast<float>(static_cast<double>(f) / rateBase + Load(o.phase));
        if (phase > 1.0f) phase = static_cast<float>(phase - 1.0);
        Store(o.phase, phase);
        const float s = phase > width ? a : -a;
        Store(o.lastSample, s);
        return s;
    });
}

void CSynthEngine::RenderNoise(int oscIndex, int /*targetFrequency*/, float targetAmplitude,
                               float* channel1, float* channel2, int frameCount) {
    SynthOsc& o = osc[oscIndex];
    RunVoiceFrames<false>(*this, oscIndex, 0, targetAmplitude, channel1, channel2, frameCount,
                          [&](int, float a) {
        const int r = m_random.Next();
        const float s = static_cast<float>(
            r / static_cast<double>(CRandomGenerator::kMax) * (static_cast<double>(a) + a) - a);
        Store(o.lastSample, s);
        return s;
    });
}
