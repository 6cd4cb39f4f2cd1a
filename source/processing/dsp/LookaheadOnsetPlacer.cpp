/*
 * Decides on which sample the gate triggers by running the fast envelope ahead through the chunk's
 * detector signal. For each sample trigger comes first and advance second: trigger fills
 * pendingOnset and fires when it is 0, and advance counts it down to -1, which allows the next
 * search.
 */
#include "processing/dsp/LookaheadOnsetPlacer.h"

#include <algorithm>
#include <cmath>

namespace korvel::dsp
{
void LookaheadOnsetPlacer::reset() noexcept
{
    pendingOnset = -1;
    onsetNotFound = false;
    onsetExpiry = 0;
}

float LookaheadOnsetPlacer::detectorMagnitude (int index) const noexcept
{
    if (current.detector1 != nullptr)
        return std::abs ((current.detector0[index] + current.detector1[index]) * 0.5f);
    return std::abs (current.detector0[index]);
}

bool LookaheadOnsetPlacer::trigger (const Sample& s) noexcept
{
    const auto passesProfile = !s.profileGated || s.accepted;
    const auto startsSearch = s.keep && passesProfile
                              && (s.aboveThreshold || (s.fastRise && s.detectorEnvelope > current.thresholdMinus6Gain));

    if (pendingOnset < 0 && startsSearch && current.detector0 != nullptr)
    {
        // The scan stays inside the chunk: with 480 samples of lookahead but 100 left after this
        // one, it covers 100.
        const auto scanLength = std::max (0, std::min (current.lookaheadSamples, current.numSamples - s.index - 1));
        const auto confirmRun = std::max (1, current.confirmSamples + 1);
        auto envelope = s.fastEnvelope;
        auto run = 0;
        auto found = -1;
        for (int k = 0; k <= scanLength; ++k)
        {
            const auto v = detectorMagnitude (s.index + k);
            const auto c = v > envelope ? current.fastAttackCoef : current.fastReleaseCoef;
            envelope = (1.0f - c) * v + c * envelope;
            run = envelope > current.thresholdMinus2Gain ? run + 1 : 0;
            if (envelope > current.thresholdGain && run >= confirmRun)
            {
                // Steps back over the confirming run: with confirmSamples 2, a run over k = 10, 11
                // and 12 gives 10, and a preOpenOffset of 4 leaves 6 samples to wait.
                found = std::max (0, k - current.confirmSamples);
                break;
            }
        }

        if (found >= 0)
        {
            pendingOnset = std::max (0, found - current.preOpenOffset);
            onsetNotFound = false;
            onsetExpiry = 0;
        }
        else
        {
            onsetNotFound = true;
            pendingOnset = std::max (1, current.lookaheadSamples - scanLength);
            onsetExpiry = current.provisionalSamples;
        }
    }

    // Acceptance is tested again when the trigger falls due, as it may have changed during the
    // wait.
    return pendingOnset == 0 && (current.basic || !s.profileGated || (s.open && s.accepted));
}

void LookaheadOnsetPlacer::advance (float detectorEnvelope) noexcept
{
    if (pendingOnset >= 0)
        --pendingOnset;

    if (onsetNotFound && onsetExpiry > 0)
    {
        if (detectorEnvelope < current.cancelGain)
            reset();
        else
            --onsetExpiry;
    }
}
} // namespace korvel::dsp
