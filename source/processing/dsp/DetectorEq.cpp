/*
 * Turns the tuning of one drum mode into eight biquad sections and runs the detector signal
 * through them in place. getDetectorEqSettings picks the frequencies, widths and gains, update
 * designs the coefficients from them, and process carries each sample through the sections in
 * order. After prepare the sections pass the signal unchanged, so shaping starts with the next
 * update. The single-channel and the stereo loop read and write the same per-channel state, so one
 * can take over from the other between blocks.
 */
#include "processing/dsp/DetectorEq.h"

#include "processing/dsp/FilterLimits.h"
#include "processing/parameters/AdvancedTuning.h"

namespace korvel::dsp
{
namespace
{
// Very close to, but not exactly, the square root of 2: the Butterworth sections were tuned with this damping.
constexpr float pairDamping = 1.4144272f;
constexpr float pi = 3.1415927f;

using BiquadArray = std::array<float, 6>;

BiquadArray makeHighPass (float cutoffHz, float fs) noexcept
{
    // The tangent bends the cutoff so that it lands in the right place after the bilinear
    // transform. It runs away at half the sample rate, so the cutoff has to stay below that. With
    // 12 kHz at 48 kHz, k is 1, n is about 0.293 and a1 is 0. The array order is b0, b1, b2, a0,
    // a1, a2.
    const float k = std::tan (pi * cutoffHz / fs);
    const float n = 1.0f / (1.0f + pairDamping * k + k * k);
    return { n, -2.0f * n, n, 1.0f, 2.0f * n * (k * k - 1.0f), (1.0f - pairDamping * k + k * k) * n };
}

BiquadArray makeLowPass (float cutoffHz, float fs) noexcept
{
    // With the reciprocal of the high-pass's k the gain is 1 at 0 Hz instead of at half the sample
    // rate. A cutoff of 0 would divide by zero here.
    const float g = 1.0f / std::tan (pi * cutoffHz / fs);
    const float n = 1.0f / (1.0f + pairDamping * g + g * g);
    return { n, 2.0f * n, n, 1.0f, 2.0f * n * (1.0f - g * g), (1.0f - pairDamping * g + g * g) * n };
}

std::array<float, 10> frequenciesAndGains (const DetectorEqSettings& s) noexcept
{
    // The Q values are left out because they are constants of each mode, so the mode comparison in
    // update covers them. A Q that can move by itself would have to join this list and
    // appliedValues.
    return { s.highPassHz, s.lowPassHz, s.band1Hz, s.band1Db, s.band2Hz,
             s.band2Db,    s.band3Hz,   s.band3Db, s.band4Hz, s.band4Db };
}
} // namespace

DetectorEqSettings getDetectorEqSettings (GateMode mode, bool mixing, const AdvancedTuning& tuning) noexcept
{
    const auto value = [&tuning] (TuningId id) { return tuning.get (id); };
    const auto mixOrLive = [&] (TuningId mix, TuningId live) { return value (mixing ? mix : live); };

    switch (mode)
    {
        case GateMode::kick:
            // The values fill DetectorEqSettings by position: high-pass, low-pass, then Hz, Q and
            // dB for each band, so two swapped entries would still compile. Band 2 at 0 dB is flat
            // and leaves the signal as it is.
            return { 30.0f,
                     5000.0f,
                     value (TuningId::kickBdHz),
                     1.0f,
                     value (TuningId::kickBdDb),
                     1800.0f,
                     1.0f,
                     0.0f,
                     value (TuningId::kickSnrHz),
                     1.0f,
                     mixOrLive (TuningId::kickSnrMixDb, TuningId::kickSnrLiveDb),
                     value (TuningId::kickTomHz),
                     0.9f,
                     mixOrLive (TuningId::kickTomMixDb, TuningId::kickTomLiveDb) };
        case GateMode::snare:
            return { 160.0f,
                     5000.0f,
                     value (TuningId::snareBdHz),
                     1.0f,
                     value (TuningId::snareBdDb),
                     value (TuningId::snareCrkHz),
                     1.0f,
                     value (TuningId::snareCrkDb),
                     value (TuningId::snareKikHz),
                     1.0f,
                     mixOrLive (TuningId::snareKikMixDb, TuningId::snareKikLiveDb),
                     value (TuningId::snareTomHz),
                     0.95f,
                     mixOrLive (TuningId::snareTomMixDb, TuningId::snareTomLiveDb) };
        case GateMode::toms:
            return { 70.0f,
                     5000.0f,
                     value (TuningId::tomsBdHz),
                     1.0f,
                     value (TuningId::tomsBdDb),
                     1800.0f,
                     1.0f,
                     0.0f,
                     value (TuningId::tomsSnrHz),
                     1.0f,
                     mixOrLive (TuningId::tomsSnrMixDb, TuningId::tomsSnrLiveDb),
                     value (TuningId::tomsKikHz),
                     1.0f,
                     mixOrLive (TuningId::tomsKikMixDb, TuningId::tomsKikLiveDb) };
        case GateMode::basic:
            break;
    }
    // Basic has its four bands at 0 dB, so only the high-pass at 20 Hz and the low-pass at 8 kHz
    // act on the signal.
    return { 20.0f, 8000.0f, 200.0f, 1.0f, 0.0f, 1800.0f, 1.0f, 0.0f, 200.0f, 1.0f, 0.0f, 350.0f, 1.0f, 0.0f };
}

void DetectorEq::prepare (const juce::dsp::ProcessSpec&)
{
    sections.fill ({});
    bypassed.fill (false);
    reset();
    forgetAppliedSettings();
}

void DetectorEq::reset() noexcept
{
    for (auto& channel : states)
        channel.fill ({});
}

void DetectorEq::forgetAppliedSettings() noexcept
{
    // -1 stands for nothing applied yet, so the next update recomputes even with unchanged
    // settings. A new sample rate relies on this, since update does not compare the rate.
    appliedMode = -1;
    appliedMixing = false;
}

bool DetectorEq::update (const DetectorEqSettings& s, int mode, double sampleRate, bool mixing) noexcept
{
    const auto values = frequenciesAndGains (s);
    if (mode == appliedMode && mixing == appliedMixing)
    {
        bool moved = false;
        // The distance is taken from the values last applied, not from the last call, so a slow
        // drift adds up: with steps of 0.004 the first two calls change nothing and the third, at
        // 0.012, recomputes.
        for (size_t i = 0; i < values.size(); ++i)
            moved = moved || std::abs (values[i] - appliedValues[i]) > 0.01f;
        if (!moved)
            return false;
    }

    const auto fs = (float) sampleRate;
    const auto limit = [sampleRate] (float hz) { return limitToNyquist (hz, sampleRate); };

    // Normalised by a0 as the framework's coefficient sets are.
    const auto section = [] (const BiquadArray& c)
    {
        // The high-pass and low-pass arrive with a0 = 1, but the framework's peak filter does not.
        // Section stores no a0, so the loops depend on this division.
        const float a0Inv = 1.0f / c[3];
        return Section { c[0] * a0Inv, c[1] * a0Inv, c[2] * a0Inv, c[4] * a0Inv, c[5] * a0Inv };
    };

    // Both sections of the pair get the same coefficients with either engine; the bypass flags set
    // below decide whether the second one is heard. The filter states are left alone, so the
    // signal carries on through a change of coefficients.
    sections[0] = sections[1] = section (makeHighPass (limit (s.highPassHz), fs));

    const std::array<std::array<float, 3>, 4> bands { { { s.band1Hz, s.band1Q, s.band1Db },
                                                        { s.band2Hz, s.band2Q, s.band2Db },
                                                        { s.band3Hz, s.band3Q, s.band3Db },
                                                        { s.band4Hz, s.band4Q, s.band4Db } } };
    for (size_t i = 0; i < bands.size(); ++i)
        sections[2 + i] = section (juce::dsp::IIR::ArrayCoefficients<float>::makePeakFilter (
            sampleRate, limit (bands[i][0]), bands[i][1], decibelsToGainDividingBy20 (bands[i][2])));

    sections[6] = sections[7] = section (makeLowPass (limit (s.lowPassHz), fs));

    appliedValues = values;
    appliedMode = mode;
    appliedMixing = mixing;

    bypassed[1] = bypassed[7] = !mixing;
    return true;
}

// The negated comparison also holds for NaN, so a state that became NaN is cleared at the end of
// the block too.
void DetectorEq::flushDecayedState (std::array<State, sectionCount>& state) noexcept
{
    // The framework's filters let a decayed state go to zero at the end of every block, as these do.
    for (auto& z : state)
        for (auto* v : { &z.s0, &z.s1 })
            if (!(*v < -1.0e-8f || *v > 1.0e-8f))
                *v = 0.0f;
}

void DetectorEq::process (juce::dsp::AudioBlock<float> block) noexcept
{
    const auto numSamples = block.getNumSamples();
    // Channels beyond the second are left as they are.
    const auto channels = std::min<size_t> (block.getNumChannels(), states.size());
    if (channels == 2)
    {
        processStereo (block.getChannelPointer (0), block.getChannelPointer (1), numSamples);
        return;
    }

    for (size_t c = 0; c < channels; ++c)
    {
        auto* samples = block.getChannelPointer (c);
        auto state = states[c];
        for (size_t i = 0; i < numSamples; ++i)
        {
            float x = samples[i];
            for (size_t k = 0; k < (size_t) sectionCount; ++k)
            {
                const auto& q = sections[k];
                auto& z = state[k];
                const float y = (x * q.b0) + z.s0;
                // s0 takes over the old s1, so it has to be written before s1 is replaced. Both
                // use y, the section's own output, even when the section is bypassed.
                z.s0 = (x * q.b1) - (y * q.a1) + z.s1;
                z.s1 = (x * q.b2) - (y * q.a2);
                x = bypassed[k] ? x : y;
            }
            samples[i] = x;
        }
        flushDecayedState (state);
        states[c] = state;
    }
}

void DetectorEq::processStereo (float* left, float* right, size_t numSamples) noexcept
{
    // The same steps as one channel above, both channels in one register.
    struct Lanes
    {
        LanePair b0, b1, b2, a1, a2;
    };
    std::array<Lanes, sectionCount> q {};
    std::array<LanePair, sectionCount> s0 {}, s1 {};
    for (size_t k = 0; k < (size_t) sectionCount; ++k)
    {
        const auto& c = sections[k];
        q[k] = { LanePair::splat (c.b0), LanePair::splat (c.b1), LanePair::splat (c.b2), LanePair::splat (c.a1),
                 LanePair::splat (c.a2) };
        // One register holds a section's state for left and right, while the coefficients are
        // splatted because both channels share them.
        s0[k] = LanePair::of (states[0][k].s0, states[1][k].s0);
        s1[k] = LanePair::of (states[0][k].s1, states[1][k].s1);
    }

    for (size_t i = 0; i < numSamples; ++i)
    {
        auto x = LanePair::load (left + i, right + i);
        for (size_t k = 0; k < (size_t) sectionCount; ++k)
        {
            const auto y = (x * q[k].b0) + s0[k];
            s0[k] = (x * q[k].b1) - (y * q[k].a1) + s1[k];
            s1[k] = (x * q[k].b2) - (y * q[k].a2);
            if (!bypassed[k])
                x = y;
        }
        x.store (left + i, right + i);
    }

    for (size_t k = 0; k < (size_t) sectionCount; ++k)
    {
        states[0][k] = { s0[k].left(), s1[k].left() };
        states[1][k] = { s0[k].right(), s1[k].right() };
    }
    flushDecayedState (states[0]);
    flushDecayedState (states[1]);
}

} // namespace korvel::dsp
