// The LFO: one step per rendered frame, then modulation of the caller's
// frame frequency or amplitude. Each shape corrects its phase at most once
// per step, so a phase left out of range by another shape comes back gradually.

#include <cmath>

#include "engine/engine_math.h"
#include "engine/relaxed_atomic.h"
#include "engine/synth_engine.h"

using tinkertone::kFullCircle;
using tinkertone::Load;
using tinkertone::Store;

void CSynthEngine::StepLfo(int* frequencyInOut, float* amplitudeInOut) {
    float value = Load(lfoValue);
    const int shape = Load(lfoWaveform);
    if (shape >= 0 && shape <= 4) {
        const double rate = Load(lfoRate);
        const double rateBase = Load(sampleRate);
        const double depth = Load(lfoDepth);
        float phase = Load(lfoPhase);
        switch (shape) {
        case 0:  // Sine, -depth..+depth
            phase = static_cast<float>(phase + rate * kFullCircle / rateBase);
            if (phase > kFullCircle) phase = static_cast<float>(phase - kFullCircle);
            value = static_cast<float>(static_cast<float>(std::sin(static_cast<double>(phase))) * depth);
            break;
        case 1:  // Square, half the depth either way
            phase = static_cast<float>(phase + rate / rateBase);
            if (phase > 1.0f) phase = static_cast<float>(phase - 1.0);
            value = static_cast<float>(phase > 0.5f ? depth * 0.5 : -depth * 0.5);
            break;
        case 2:  // Ramp up, -1..1
            phase = static_cast<float>(phase + rate * 2.0 / rateBase);
            if (phase > 1.0f) phase = static_cast<float>(phase - 2.0);
            value = static_cast<float>(depth * phase);
            break;
        case 3:  // Ramp down, 2..0, so never negative
            phase = static_cast<float>(phase - rate * 2.0 / rateBase);
            if (phase < 0.0f) phase = static_cast<float>(phase + 2.0);
            value = static_cast<float>(depth * phase);
            break;
        default:  // Sample and hold: a fresh draw at each wrap, -depth..0
            phase = static_cast<float>(phase + rate / rateBase);
            if (phase > 1.0f) {
                phase = static_cast<float>(phase - 1.0);
                const int r = m_random.Next();
                value = static_cast<float>(r / static_cast<double>(CRandomGenerator::kMax) * depth - depth);
            }
            break;
        }
        Store(lfoPhase, phase);
        Store(lfoValue, value);
    }

    const int destination = Load(lfoDestination);
    if (destination == 1 && amplitudeInOut != nullptr) {
        float a = static_cast<float>((value + 1.0) * 0.5 * *amplitudeInOut);
        if (a < 0.0f) {
            a = 0.0f;
        } else if (a > 1.0f) {
            a = 1.0f;
        }
        *amplitudeInOut = a;
    } else if (destination == 2 && frequencyInOut != nullptr) {
        const int g = tinkertone::SaturatingTruncate(value * 100.0 + *frequencyInOut);
        *frequencyInOut = g < 0 ? 0 : g;
    }
}
