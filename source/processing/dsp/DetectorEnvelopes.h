#pragma once

#include "processing/dsp/GateSignals.h"

#include <cmath>

namespace korvel::dsp
{
// Follows the detector signal with a slow envelope (1 ms attack, 60 ms release), the detector level the gate
// decides on, and a fast one (0.25 ms, 10 ms) that shows a transient before the slow one has caught up; and
// tests both against the chunk's level references. Audio thread, except prepare.
class DetectorEnvelopes
{
public:
    void prepare (double sampleRate) noexcept
    {
        const auto coefficient
            = [sampleRate] (double seconds) { return (float) std::exp (-1.0 / (sampleRate * seconds)); };
        slowEnvelope = { coefficient (0.001), coefficient (0.06) };
        fastEnvelope = { coefficient (0.00025), coefficient (0.01) };
        reset();
    }

    void reset() noexcept
    {
        slowEnvelope.value = fastEnvelope.value = 0.0f;
        previousMonoLevel = 0.0f;
    }

    // mono and detector are the magnitudes of the input's and the detector signal's mono sums.
    Levels process (float mono, float detector, const LevelReferences& refs) noexcept
    {
        Levels levels;
        levels.mono = mono;
        levels.detEnv = slowEnvelope.follow (detector);
        levels.fastEnv = fastEnvelope.follow (detector);
        levels.ratioB
            = clamp (std::max (levels.fastEnv - levels.detEnv, 0.0f) / std::max (1e-6f, refs.thrMinus2), 0.0f, 1.0f);
        levels.aboveThreshold = levels.detEnv > refs.thrGain;
        levels.aboveMinus2 = levels.detEnv > refs.thrMinus2;
        const float rise = mono - previousMonoLevel;
        previousMonoLevel = mono;
        levels.fastRise = rise > refs.riseThreshold && mono > refs.floorGain;
        levels.candidate = mono > refs.thrGain || levels.fastRise;
        return levels;
    }

    float getFastAttackCoefficient() const noexcept { return fastEnvelope.attack; }
    float getFastReleaseCoefficient() const noexcept { return fastEnvelope.release; }

private:
    struct Envelope
    {
        float attack = 0.0f, release = 0.0f, value = 0.0f;

        float follow (float x) noexcept
        {
            const float c = x > value ? attack : release;
            value = (1.0f - c) * x + c * value;
            return value;
        }
    };

    Envelope slowEnvelope, fastEnvelope;
    float previousMonoLevel = 0.0f;
};
} // namespace korvel::dsp
