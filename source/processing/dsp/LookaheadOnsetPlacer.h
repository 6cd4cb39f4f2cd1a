#pragma once

// With the MIXING engine the output runs a lookahead behind the detector, so the gate trigger can be placed where
// the hit begins instead of where the detector noticed it: a forward search through the chunk's detector signal
// finds the sample at which the fast envelope crosses the threshold, and the trigger is scheduled that many samples
// (less the pre-opening) ahead. A search that runs off the end of the chunk schedules a provisional trigger that is
// withdrawn if the level falls away within 4 ms. Audio thread.
namespace korvel::dsp
{
class LookaheadOnsetPlacer
{
public:
    // Fixed for one chunk.
    struct Chunk
    {
        const float* detector0 = nullptr;
        const float* detector1 = nullptr; // null with one channel
        int numSamples = 0;
        int lookaheadSamples = 0;
        int preOpenOffset = 0;
        int confirmSamples = 0;
        float fastAttackCoef = 0.0f;
        float fastReleaseCoef = 0.0f;
        float thresholdGain = 0.0f;
        float thresholdMinus2Gain = 0.0f;
        float thresholdMinus6Gain = 0.0f;
        // Below this the provisional trigger is withdrawn: Threshold less the hysteresis and 6 dB.
        float cancelGain = 0.0f;
        int provisionalSamples = 0;
        bool basic = true;
    };

    // The detector's and the classifier's view of one sample.
    struct Sample
    {
        int index = 0;
        float fastEnvelope = 0.0f;
        float detectorEnvelope = 0.0f;
        bool aboveThreshold = false;
        bool fastRise = false;
        bool keep = true;
        bool open = true;
        bool profileGated = false;
        bool accepted = true;
    };

    void reset() noexcept;
    void beginChunk (const Chunk& chunk) noexcept { current = chunk; }

    // Searches when no trigger is pending and tells whether the gate triggers on this sample.
    bool trigger (const Sample&) noexcept;
    // After the learn step: counts the pending trigger down and withdraws a provisional one that lost its level.
    void advance (float detectorEnvelope) noexcept;

    int getPendingOnset() const noexcept { return pendingOnset; }
    bool isProvisional() const noexcept { return onsetNotFound; }

private:
    float detectorMagnitude (int index) const noexcept;

    Chunk current;
    int pendingOnset = -1;
    bool onsetNotFound = false;
    int onsetExpiry = 0;
};
} // namespace korvel::dsp
