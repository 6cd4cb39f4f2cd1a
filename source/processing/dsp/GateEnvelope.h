#pragma once

#include "processing/dsp/GateSignals.h"

namespace korvel::dsp
{
// The gate's gain: a 2 ms raised-cosine attack from wherever the gain stands, a hold that the level re-arms
// while it stays above the lower threshold, and an exponential release towards the Reduction floor entered
// through a short raised-cosine ramp. With long tails the gate also stays open while the drum keeps decaying.
// Both channels share this envelope. Audio thread.
class GateEnvelope
{
public:
    // Fixed for one chunk.
    struct Timing
    {
        int holdPartSamples = 1;
        float releaseCoef = 0.0f;
        int releaseEntrySamples = 1;
        float tailShape = 0.0f; // 0 below 200 ms of Tail, 1 from 500 ms
        float releaseFloorFactor = 0.0f;
        int steadyWindow = 1;
        float retriggerMs = 4.0f;
        double sampleRate = 48000.0;
    };

    // The state after prepare: released, at -6 dB, so the first chunks fall towards the floor.
    void reset() noexcept { state = {}; }

    void beginChunk (const Timing& chunkTiming) noexcept;

    // reductionFloor is this sample's floor gain; mono the input mono magnitude.
    GateOutput process (bool trigger, float detEnv, float mono, float reductionFloor,
                        const LevelReferences& refs) noexcept;

    float getGain() const noexcept { return state.gain; }
    bool isReleasing() const noexcept { return state.releasing; }

private:
    struct GateState
    {
        int holdCount = 0;
        bool releasing = true;
        float gain = 0.5011872f; // 10^-0.3
        int attackCount = 0;
        int attackLength = 0;
        float attackStart = 1.0f;
        int retriggerBlock = 0;
        int releaseRampCount = 0;
        int releaseRampLength = 0;
        float releaseRampStart = 1.0f;
        float peak = 0.0f;
        float previousDetector = 0.0f;
        int nonFallingCount = 0;
    };

    // Returns false while a long tail keeps the gate open on a detector that is still decaying.
    bool holdsOnDecay (float detEnv, const LevelReferences& refs) noexcept;
    void release (float reductionFloor) noexcept;
    void advanceAttack() noexcept;

    Timing timing;
    int attackSamples = 1;
    int retriggerSamples = 1;
    int loudRetriggerSamples = 1;
    GateState state;
};
} // namespace korvel::dsp
