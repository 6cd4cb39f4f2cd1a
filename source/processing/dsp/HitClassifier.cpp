/*
 * Turns the input and detector samples into a hit score per sample, and into the decisions to keep
 * or open the gate. beginChunk must run before the samples it governs, because process reads the
 * settings, Snare weights and threshold bases it stores. process measures the band features,
 * weighs them for the mode, mixes in the periodicity, takes some off for cymbals and compares the
 * result with the thresholds. applyProfile may lower that result afterwards. endChunk closes the
 * loop: it measures the low-band history the samples have filled, and later chunks score with what
 * it finds.
 */
#include "processing/dsp/HitClassifier.h"

namespace korvel::dsp
{
namespace
{
// The band centres the features are named after. The high band's weight in the centroid is 3.2 kHz, not its
// 1.4 kHz corner: it stands for everything above.
constexpr float lowBandHz = 72.0f;
constexpr float midBandHz = 220.0f;
constexpr float highBandWeightHz = 3200.0f;
constexpr float tiny = 1e-9f;

// Picks the MIXING or the LIVE tuning of a term.
struct Engine
{
    bool mixing;
    constexpr float operator() (float mix, float live) const noexcept { return mixing ? mix : live; }
};

// The scores are taken for each engine apart, so that every term's bounds are constants.
template <bool mixing>
float kickScore (const BandFeatures& f, float ratioB, float decayWt) noexcept
{
    constexpr Engine pick { mixing };
    const float hm = f.high + f.mid;
    // The seven weights add up to 1 when decayWt is 1, so terms of 0 to 1 give a score of 0 to 1.
    // A larger decayWt can carry the sum past 1; process clamps it after the cymbal penalty.
    return 0.34f * ratioRisingRamp01 (f.low, hm, pick (0.95f, 0.85f), pick (1.5f, 1.35f))
           + 0.18f * ratioFallingRamp01 (f.mid, f.low, pick (0.95f, 1.1f), pick (0.65f, 0.9f))
           + 0.14f * ratioFallingRamp01 (f.high, f.low, pick (0.75f, 0.95f), pick (0.5f, 0.7f))
           + 0.18f * risingRamp01 (f.lowFraction, pick (0.4f, 0.34f), pick (0.55f, 0.48f))
           + 0.1f * trapezoid01 (f.centroid, 40.0f, 70.0f, pick (260.0f, 320.0f), pick (420.0f, 520.0f))
           + 0.02f * risingRamp01 (ratioB, 0.02f, 0.16f) + 0.04f * decayWt * risingRamp01 (f.decaySmooth, 0.06f, 0.22f);
}

template <bool mixing>
float tomsScore (const BandFeatures& f, float ratioB, float decayWt) noexcept
{
    constexpr Engine pick { mixing };
    // These eight weights also add up to 1 at a decayWt of 1. The decay term runs the other way
    // from the kick's: a low band that has already dropped far below its peak counts against a
    // tom, which is expected to ring on.
    return 0.18f * ratioRisingRamp01 (f.low, f.high, pick (0.55f, 0.45f), pick (0.95f, 0.8f))
           + 0.16f * ratioRisingRamp01 (f.mid, f.high, pick (0.35f, 0.25f), pick (0.75f, 0.6f))
           + 0.18f * ratioFallingRamp01 (f.low, f.high + f.mid, pick (1.15f, 1.3f), pick (0.88f, 0.96f))
           + 0.1f * ratioFallingRamp01 (f.high, f.mid, pick (1.5f, 1.75f), pick (1.0f, 1.18f))
           + 0.14f * risingRamp01 (f.lowFraction + f.midFraction, pick (0.52f, 0.46f), pick (0.65f, 0.58f))
           + 0.12f * trapezoid01 (f.centroid, 90.0f, 150.0f, pick (700.0f, 900.0f), pick (1400.0f, 1800.0f))
           + 0.04f * risingRamp01 (ratioB, 0.03f, 0.14f)
           + 0.08f * decayWt * fallingRamp01 (f.decaySmooth, 0.05f, 0.22f);
}

// A weighted mean, so that the body, crack, sub and onset knobs can shift the balance without moving the scale. The
// weights only move with those knobs, so they are summed once a chunk.
template <bool mixing>
float snareScore (const BandFeatures& f, float ratioB, const HitClassifier::Chunk& c,
                  const HitClassifier::SnareWeights& w) noexcept
{
    constexpr Engine pick { mixing };
    // A stronger sub veto lowers the low-to-mid bound of the fifth term. In MIXING a subVeto of 0,
    // 1 and 2 gives 1.3, 1.1 and 0.9, which stays above the ramp's other bound of 0.7. jmap does
    // not clamp, so the order of the bounds relies on subVeto staying near this range.
    const float subHi = juce::jmap (c.subVeto, 0.0f, 2.0f, pick (1.3f, 1.4f), pick (0.9f, 1.0f));
    // The order of these terms is tied to the weight list in beginChunk, entry by entry. Moving or
    // adding one here without the other would weigh the wrong feature.
    const float terms[] = {
        trapezoid01 (f.centroid, 130.0f, 190.0f, pick (1200.0f, 1500.0f), pick (2300.0f, 2800.0f)),
        trapezoid01 (f.hfRatio, 0.2f, 0.38f, pick (1.1f, 1.25f), pick (1.9f, 2.2f)),
        ratioRisingRamp01 (f.mid, f.low, pick (0.95f, 0.9f), pick (1.45f, 1.3f)),
        ratioFallingRamp01 (f.high, f.mid, pick (1.7f, 1.9f), pick (1.35f, 1.55f)),
        ratioFallingRamp01 (f.low, f.mid, subHi, pick (0.7f, 0.9f)),
        risingRamp01 (f.midFraction, pick (0.22f, 0.18f), pick (0.36f, 0.32f)),
        risingRamp01 (ratioB, 0.03f * c.onsetReq, 0.16f * c.onsetReq),
        risingRamp01 (f.decaySmooth, 0.05f, 0.16f),
    };
    float weighted = 0.0f;
    for (size_t i = 0; i < w.weight.size(); ++i)
        weighted += w.weight[i] * terms[i];
    // At neutral knobs the weights add up to 1.06, not 1, hence the division. The lower limit on
    // the divisor gives 0 rather than a division by zero if no chunk has filled the weights yet.
    return weighted / std::max (1e-6f, w.sum);
}
} // namespace

// Building the JUCE coefficient objects allocates memory, so this belongs outside the audio
// callback. It must run before process: until then the smoothing coefficients are all 0 and the
// smoothers would follow their input without any lag.
void HitClassifier::prepare (double sampleRate)
{
    using Coefficients = juce::dsp::IIR::Coefficients<float>;
    const auto low = Coefficients::makeBandPass (sampleRate, lowBandHz, 0.55f);
    const auto mid = Coefficients::makeBandPass (sampleRate, midBandHz, 0.6f);
    const auto high = Coefficients::makeHighPass (sampleRate, 1400.0f, 0.7f);
    for (auto* bands : { &bandAnalysisFilters.input, &bandAnalysisFilters.detector })
    {
        bands->setCoefficients (lowLane, *low);
        bands->setCoefficients (midLane, *mid);
        bands->setCoefficients (highLane, *high);
        bands->reset();
    }

    // One-pole feedback for a time constant in milliseconds: the part of the old value kept per
    // sample. At 48 kHz, 3 ms is 144 samples, so c3 is exp(-1/144), about 0.993.
    const auto coefficient = [sampleRate] (double ms) { return (float) std::exp (-1.0 / (sampleRate * ms * 0.001)); };
    c3 = coefficient (3);
    c4 = coefficient (4);
    c8 = coefficient (8);
    c10 = coefficient (10);
    c10Score = coefficient (10);
    c50 = coefficient (50);
    c70 = coefficient (70);
    c180 = coefficient (180);
    reset();
}

void HitClassifier::reset() noexcept
{
    bandAnalysisFilters.input.reset();
    bandAnalysisFilters.detector.reset();
    historyRing.clear();
    periodicityScore = {};
    lowBandPeak = decaySmooth = hfRatioSmooth = cymbalSmooth = 0.0f;
    scoreSmooth = 1.0f;
}

void HitClassifier::resetSmoothers (GateMode mode) noexcept
{
    lowBandPeak = decaySmooth = cymbalSmooth = 0.0f;
    // The mode of -1 in a fresh record matches no gate mode, so the old periodicity stops counting
    // at once and the next active chunk measures it again. The history ring itself is kept.
    periodicityScore = {};
    restartScore (mode);
}

BandFeatures HitClassifier::measureFeatures (float mainMono, float detMono) noexcept
{
    const auto input = bandAnalysisFilters.input.process (mainMono);
    const auto detected = bandAnalysisFilters.detector.process (detMono);
    const float b72 = input[lowLane], b220 = input[midLane], bH = input[highLane];
    const float d72 = detected[lowLane], d220 = detected[midLane], dH = detected[highLane];
    // Only the input's low band goes into the history, whatever SC BIAS says, so the periodicity
    // in endChunk describes the plain input.
    historyRing.push (b72);

    // SC BIAS leans the features from the plain input towards the shaped detector signal.
    const float bias = current.scBias;
    // Magnitudes are taken before blending, so opposite signs in the two signals cannot cancel.
    // With 0.2 in the input, 0.6 in the detector and a bias of 0.6 the result is 0.44.
    const auto blend = [bias] (float in, float det) { return std::abs (in) + (std::abs (det) - std::abs (in)) * bias; };

    BandFeatures f;
    f.low = blend (b72, d72);
    f.mid = blend (b220, d220);
    f.high = blend (bH, dH);
    // The tiny addend keeps the divisions finite in silence, where the fractions and the centroid
    // all come out as 0.
    const float sum = f.low + f.mid + f.high + tiny;
    f.lowFraction = f.low / sum;
    f.midFraction = f.mid / sum;
    f.centroid = (lowBandHz * f.low + midBandHz * f.mid + highBandWeightHz * f.high) / sum;
    f.hfRatio = f.high / (f.mid + tiny);

    const float lowMagnitude = std::abs (b72);
    // The peak jumps to any louder sample and otherwise sinks with a 180 ms time constant. It is
    // therefore at least the present magnitude, and the ratio below tells how far the band has
    // dropped from it: a peak of 0.8 and a magnitude of 0.2 give 0.75.
    lowBandPeak = std::max (lowBandPeak * c180, lowMagnitude);
    const float decayRatio = lowBandPeak > tiny ? clamp (1.0f - lowMagnitude / lowBandPeak, 0.0f, 1.0f) : 0.0f;
    decaySmooth = decayRatio + (decaySmooth - decayRatio) * (decayRatio > decaySmooth ? c8 : c50);
    f.decaySmooth = decaySmooth;

    // The bands are rectified samples, not envelopes, so the ratio leaps whenever the mid band
    // passes through zero. The 10 ms smoothing keeps such leaps from reading as a bright top end.
    hfRatioSmooth = (1.0f - c10) * f.hfRatio + c10 * hfRatioSmooth;

    const float hA = clamp ((hfRatioSmooth - 1.15f) / 1.2f, 0.0f, 1.0f);
    const float hB = clamp ((f.high - 0.85f * f.mid) / (f.high + f.mid + tiny), 0.0f, 1.0f);
    // Both factors must be present: hA is the lasting brightness, rising from 0 at a ratio of 1.15
    // to 1 at 2.35, and hB is the high band's lead at this instant. The product rises into
    // cymbalSmooth over 4 ms and fades over 70 ms. In Kick mode it only fades.
    const float cymbal = current.mode == GateMode::kick ? 0.0f : hA * hB;
    const float c = cymbal > cymbalSmooth ? c4 : c70;
    cymbalSmooth = (1.0f - c) * cymbal + c * cymbalSmooth;
    return f;
}

void HitClassifier::beginChunk (const Chunk& chunk) noexcept
{
    current = chunk;

    const float wB = chunk.snrBody, wC = chunk.snrCrk;
    snareWeights.weight = {
        0.18f * wB,           0.12f * wC, 0.18f * wB, 0.08f, 0.24f * chunk.subVeto, 0.12f * wB, 0.08f * chunk.onsetReq,
        0.06f * chunk.decayWt
    };
    snareWeights.sum = 0.0f;
    for (auto weight : snareWeights.weight)
        snareWeights.sum += weight;

    constexpr PerMode<float> baseMix { .basic = 0.0f, .kick = 0.54f, .snare = 0.6f, .toms = 0.57f };
    constexpr PerMode<float> baseLive { .basic = 0.0f, .kick = 0.3f, .snare = 0.34f, .toms = 0.32f };
    constexpr PerMode<float> onsetRequirement { .basic = 0.0f, .kick = 0.04f, .snare = 0.1f, .toms = 0.07f };
    const Engine pick { chunk.mixing };
    auto& t = thresholds;
    t.base = pick (baseMix[chunk.mode], baseLive[chunk.mode]);
    t.onsetRequirement = onsetRequirement[chunk.mode];
    // A retRej of 0, 0.5 and 1 shifts the opening threshold by -0.05, 0.025 and 0.1. The keep
    // threshold takes only a share of the same shift.
    t.retriggerAdjust = chunk.retRej * 0.15f - 0.05f;
    t.keepBelowOpen = pick (0.08f, 0.05f);
    t.keepAdjust = t.retriggerAdjust * pick (0.85f, 0.65f);
    t.extraBase = chunk.mode == GateMode::snare && chunk.mixing ? 0.4f : t.base;
}

float HitClassifier::rawScore (const BandFeatures& f, float ratioB) const noexcept
{
    const bool mixing = current.mixing;
    switch (current.mode)
    {
        case GateMode::kick:
            return mixing ? kickScore<true> (f, ratioB, current.decayWt)
                          : kickScore<false> (f, ratioB, current.decayWt);
        case GateMode::snare:
            return mixing ? snareScore<true> (f, ratioB, current, snareWeights)
                          : snareScore<false> (f, ratioB, current, snareWeights);
        case GateMode::toms:
            return mixing ? tomsScore<true> (f, ratioB, current.decayWt)
                          : tomsScore<false> (f, ratioB, current.decayWt);
        case GateMode::basic:
            break;
    }
    return 1.0f;
}

float HitClassifier::blendPeriodicity (float raw, const Levels& levels, const LevelReferences& refs) const noexcept
{
    const bool hitLike = levels.aboveThreshold || (levels.fastRise && levels.detEnv > refs.thrMinus6)
                         || levels.fastEnv > refs.thrMinus2;
    const bool known = periodicityScore.mode == static_cast<int> (current.mode);
    const Engine pick { current.mixing };
    const float p = periodicityScore.score;

    // A kick on a steady beat and a ringing tom are periodic; snare wires are not.
    switch (current.mode)
    {
        case GateMode::kick:
        {
            const float pw = hitLike && known ? risingRamp01 (p, pick (0.18f, 0.14f), pick (0.3f, 0.24f)) : 1.0f;
            return 0.92f * raw + 0.08f * pw;
        }
        case GateMode::snare:
        {
            const float pw = hitLike && known ? fallingRamp01 (p, pick (0.2f, 0.24f), pick (0.36f, 0.42f)) : 1.0f;
            return 0.9f * raw + 0.1f * pw;
        }
        case GateMode::toms:
        {
            const float pw = hitLike && known ? risingRamp01 (p, pick (0.24f, 0.18f), pick (0.4f, 0.3f)) : 1.0f;
            return 0.88f * raw + 0.12f * pw;
        }
        case GateMode::basic:
            break;
    }
    return raw;
}

void HitClassifier::setThresholds (HitScore& hit, float ratioB) const noexcept
{
    const auto& c = thresholds;
    // A fast envelope well ahead of the slow one makes opening easier. For MIXING snare with
    // ratioB at 0.1 and retRej at 0.5, t is 0.5 and thrA 0.55, so thrOpen becomes 0.575, thrKeep
    // about 0.491 and thrExtra 0.375.
    const float t = clamp ((ratioB - 0.02f) / 0.16000001f, 0.0f, 1.0f);
    const float thrA = clamp (c.base - c.onsetRequirement * t, 0.2f, 0.9f);
    hit.thrOpen = clamp (thrA + c.retriggerAdjust, 0.18f, 0.95f);
    hit.thrKeep = clamp (std::max (0.18f, thrA - c.keepBelowOpen) + c.keepAdjust, 0.15f, 0.9f);
    hit.thrExtra = clamp (clamp (c.extraBase - c.onsetRequirement * t, 0.2f, 0.9f) + c.retriggerAdjust, 0.18f, 0.95f);
}

HitScore HitClassifier::process (const StereoSample& input, const StereoSample& detector, const Levels& levels,
                                 const LevelReferences& refs) noexcept
{
    HitScore hit;
    if (current.mode == GateMode::basic)
    {
        // Basic feeds no filters and scores nothing, but the cymbal value left by another mode
        // still fades at its usual 70 ms. The untouched HitScore says keep, open and accepted.
        cymbalSmooth *= c70;
        return hit;
    }

    const bool stereo = current.channels > 1;
    const float mainMono = stereo ? (input.left + input.right) * 0.5f : input.left;
    const float detMono = stereo ? (detector.left + detector.right) * 0.5f : detector.left;
    hit.features = measureFeatures (mainMono, detMono);

    const float score = blendPeriodicity (rawScore (hit.features, levels.ratioB), levels, refs);

    // A bright, washy top end is more likely a cymbal than the drum itself.
    const Engine pick { current.mixing };
    const float a1 = pick (1.1f, 1.25f), b1 = pick (2.1f, 2.5f);
    const float a2 = pick (1.0f, 1.1f), b2 = pick (2.2f, 2.6f);
    constexpr PerMode<float> penaltyMix { .basic = 0.0f, .kick = 0.35f, .snare = 0.75f, .toms = 0.9f };
    constexpr PerMode<float> penaltyLive { .basic = 0.0f, .kick = 0.15f, .snare = 0.45f, .toms = 0.55f };
    // The smoothed and the momentary ratio must both be high before anything is taken off, so one
    // bright sample does little. In MIXING snare, 1.6 for both gives 0.5 each and multiplies the
    // score by 0.8125.
    const float hA = clamp ((hfRatioSmooth - a1) / std::max (b1 - a1, 1e-6f), 0.0f, 1.0f);
    const float hB = clamp ((hit.features.hfRatio - a2) / std::max (b2 - a2, 1e-6f), 0.0f, 1.0f);
    const float factor = pick (penaltyMix[current.mode], penaltyLive[current.mode]);
    const float x = clamp ((1.0f - factor * hA * hB) * score, 0.0f, 1.0f);
    // The score climbs in 3 ms and falls in 10 ms. LIVE decides on the unsmoothed x for speed,
    // while the smoothed value is still kept up to date.
    scoreSmooth = x + (scoreSmooth - x) * (x > scoreSmooth ? c3 : c10Score);

    hit.score = current.mixing ? scoreSmooth : x;
    setThresholds (hit, levels.ratioB);
    hit.keep = hit.score >= hit.thrKeep;
    hit.open = hit.keep && hit.score >= hit.thrOpen;
    return hit;
}

void HitClassifier::applyProfile (HitScore& hit, float profileScore, float weight) noexcept
{
    hit.profileGated = weight > 0.0001f;
    // Needs the thresholds that process has set, as keep and open are decided again on the lowered
    // score. At full weight a likeness of 0.5 is refused, being under 0.6, and the score is
    // multiplied by 0.725. The refusal stands in accepted alone and does not clear open.
    hit.accepted = !(hit.profileGated && profileScore < 0.6f * weight);
    hit.score = clamp ((1.0f - (1.0f - profileScore) * 0.55f * weight) * hit.score, 0.0f, 1.0f);
    hit.keep = hit.score >= hit.thrKeep;
    hit.open = hit.keep && hit.score >= hit.thrOpen;
}

bool HitClassifier::liveTrigger (const Levels& levels, const HitScore& hit, const LevelReferences& refs) noexcept
{
    const bool loudEnough = levels.aboveThreshold
                            || ((levels.fastEnv > refs.thrGain || (levels.fastRise && levels.detEnv > refs.thrMinus6))
                                && levels.aboveMinus2);
    return loudEnough && hit.open && (!hit.profileGated || hit.accepted);
}

void HitClassifier::endChunk (bool active, int numSamples, double sampleRate) noexcept
{
    if (current.mode == GateMode::basic)
        return;

    const int mode = static_cast<int> (current.mode);
    if (active && (periodicityScore.mode != mode || periodicityScore.countdown <= 0))
    {
        constexpr PerMode<float> loHz { .basic = 50.0f, .kick = 50.0f, .snare = 60.0f, .toms = 80.0f };
        constexpr PerMode<float> hiHz { .basic = 200.0f, .kick = 200.0f, .snare = 250.0f, .toms = 300.0f };
        periodicityScore.score
            = historyRing.measurePeriodicity ((int) sampleRate, loHz[current.mode], hiHz[current.mode]);
        periodicityScore.mode = mode;
        const double refreshSeconds = current.mixing ? (current.mode == GateMode::toms ? 0.0008 : 0.001) : 0.0018;
        // The interval is counted in samples: at 48 kHz 48 for MIXING kick and snare, 38 for
        // MIXING toms and 86 for LIVE. The chunk's own length comes off straight away below, so a
        // chunk at least that long leads to a new measurement after every active chunk.
        periodicityScore.countdown
            = std::max (current.mixing ? 8 : 16, roundHalfAwayFromZero (sampleRate * refreshSeconds));
    }
    if (periodicityScore.countdown > 0)
        periodicityScore.countdown = std::max (0, periodicityScore.countdown - numSamples);
}
} // namespace korvel::dsp
