/*
 * Learns what the hits of one drum look like and scores later hits against that. takeCommand
 * starts, stops or clears a capture; while one runs, captureSample looks for a clear hit, gathers
 * its features over a 60 ms window and lets finishHit add them to the running statistics in
 * learned. After three hits the profile is valid and scoreHitAgainstProfile compares with it.
 * Capture ends after ten hits, ten seconds or a change of mode. Progress goes out through relaxed
 * atomics, which publishLearnStatus writes and getStatus reads.
 */
#include "processing/dsp/HitLearner.h"

#include <algorithm>
#include <cmath>

namespace korvel::dsp
{
namespace
{
constexpr int basicMode = 0;
constexpr int maximumHits = 10;
constexpr int hitsForValidProfile = 3;
constexpr double learnSeconds = 10.0;
constexpr double hitWindowSeconds = 0.06;
constexpr double cooldownSeconds = 0.05;
constexpr float profileReach = 1.75f;

// The floor is in the feature's own unit and stops a handful of near-identical hits from making
// the profile too narrow. Each table's weights add up to 1, so a hit right at every mean scores 1.
struct ScoreTerm
{
    LearnProfile::Feature feature;
    float floor;
    float weight;
};

// Which features tell this drum's hits apart, how small a spread counts, and how much each one weighs.
constexpr std::array<ScoreTerm, 5> kickTerms { { { LearnProfile::lowFraction, 0.06f, 0.34f },
                                                 { LearnProfile::spectralCentre, 90.0f, 0.28f },
                                                 { LearnProfile::transient, 0.04f, 0.1f },
                                                 { LearnProfile::decay, 0.05f, 0.18f },
                                                 { LearnProfile::highToMiddle, 0.12f, 0.1f } } };
constexpr std::array<ScoreTerm, 5> snareTerms { { { LearnProfile::lowFraction, 0.06f, 0.16f },
                                                  { LearnProfile::middleFraction, 0.06f, 0.26f },
                                                  { LearnProfile::spectralCentre, 130.0f, 0.24f },
                                                  { LearnProfile::transient, 0.04f, 0.18f },
                                                  { LearnProfile::highToMiddle, 0.14f, 0.16f } } };
constexpr std::array<ScoreTerm, 5> tomsTerms { { { LearnProfile::lowFraction, 0.07f, 0.22f },
                                                 { LearnProfile::middleFraction, 0.07f, 0.22f },
                                                 { LearnProfile::spectralCentre, 120.0f, 0.24f },
                                                 { LearnProfile::decay, 0.06f, 0.18f },
                                                 { LearnProfile::highToMiddle, 0.14f, 0.14f } } };

const std::array<ScoreTerm, 5>* termsForMode (int mode) noexcept
{
    switch (mode)
    {
        case 1:
            return &kickTerms;
        case 2:
            return &snareTerms;
        case 3:
            return &tomsTerms;
        default:
            return nullptr;
    }
}

int samplesFor (double seconds, double sampleRate) noexcept
{
    return std::max (1, (int) std::lround (sampleRate * seconds));
}
float clamp01 (float x) noexcept { return std::clamp (x, 0.0f, 1.0f); }
float hitShare (int hits) noexcept { return clamp01 ((float) hits / (float) maximumHits); }
} // namespace

// Welford's update, which needs no stored samples. The last factor must use the mean after its
// update and delta the one before. Adding 2 and then 4 gives a mean of 3 and an m2 of 2, hence a
// variance of 2.
void RunningStat::add (float x) noexcept
{
    ++count;
    const auto delta = (double) x - mean;
    mean += delta / count;
    m2 += ((double) x - mean) * delta;
}

float RunningStat::getStdDev (float floor) const noexcept
{
    if (count <= 1)
        return floor;
    const auto variance = m2 / (count - 1);
    // Written as a negation so that a NaN variance also ends up at the floor; std::max below would
    // let it through.
    if (!(variance >= 0.0))
        return floor;
    return std::max ((float) std::sqrt (variance), floor);
}

void LearnCapture::resetHitTracking() noexcept
{
    window = 0;
    maxLow = maxMid = maxHigh = maxTransient = 0.0f;
    sumWeightedCentre = sumWeight = sumDecay = 0.0f;
    sampleCount = 0;
}

float scoreAgainstStat (float value, const RunningStat& stat, float floor) noexcept
{
    // Likeness falls in a straight line from 1 at the mean to 0 at 1.75 deviations. With a
    // deviation of 0.06 the reach is 0.105, and a value 0.0525 away scores 0.5.
    const auto reach = profileReach * stat.getStdDev (floor);
    return clamp01 ((reach - std::abs (value - (float) stat.mean)) / std::max (reach, 1e-6f));
}

float computeProfileConfidence (const LearnProfile& profile) noexcept
{
    const auto h = hitShare (profile.hits);
    if (!profile.valid)
        return profile.hits <= 0 ? 0.0f : 100.0f * h;

    // Tight spreads of centre, transient and decay say the hits were alike.
    const auto centreSpread = profile.stats[LearnProfile::spectralCentre].getStdDev (160.0f);
    const auto transientSpread = profile.stats[LearnProfile::transient].getStdDev (0.1f);
    const auto decaySpread = profile.stats[LearnProfile::decay].getStdDev (0.1f);
    const auto q1 = clamp01 ((650.0f - centreSpread) / 510.0f);
    const auto q2 = clamp01 ((0.35f - transientSpread) / 0.26999998f);
    const auto q3 = clamp01 ((0.3f - decaySpread) / 0.24000001f);
    // The number of hits makes up 70 of the 100 points and their likeness 30. The floors above
    // hold each q a little under 1, so three very similar hits reach about 48 and ten about 97.
    return 100.0f * clamp01 (0.3f * (q1 + q2 + q3) / 3.0f + 0.7f * h);
}

LearnStatus HitLearner::getStatus() const noexcept
{
    constexpr auto relaxed = std::memory_order_relaxed;
    return {
        published.learning.load (relaxed), published.hasProfile.load (relaxed), published.hits.load (relaxed),
        published.elapsed.load (relaxed),  published.mode.load (relaxed),       published.confidence.load (relaxed)
    };
}

// Must follow each change to the capture or the profile, or readers keep the old figures. The
// fields are stored one by one without ordering, so a reader may briefly see new ones beside old
// ones.
void HitLearner::publishLearnStatus() noexcept
{
    constexpr auto relaxed = std::memory_order_relaxed;
    const auto& c = capturing;
    const auto& p = learned;
    published.learning.store (c.active, relaxed);
    published.hasProfile.store (p.hits > 0, relaxed);
    published.hits.store (c.active ? c.capturedHits : p.hits, relaxed);
    published.elapsed.store (c.elapsed, relaxed);
    published.mode.store (p.hits == 0 ? c.learnMode : p.mode, relaxed);

    const float confidence = p.valid    ? computeProfileConfidence (p)
                             : c.active ? 100.0f * hitShare (c.capturedHits)
                                        : (p.hits == 0 ? 0.0f : 100.0f * hitShare (p.hits));
    published.confidence.store (confidence, relaxed);
}

// Drops a capture in progress but keeps the learned profile.
void HitLearner::prepare() noexcept
{
    capturing = {};
    publishLearnStatus();
}

void HitLearner::takeCommand (int mode, double sampleRate) noexcept
{
    // The exchange takes the command and empties the slot in one step, so each is carried out once
    // and one posted meanwhile waits for the next call. Of several posted between two calls only
    // the last is seen.
    switch ((LearnCommand) learnCommand.exchange (0))
    {
        case LearnCommand::clear:
            capturing = {};
            learned.clear();
            publishLearnStatus();
            break;
        case LearnCommand::stop:
            capturing.active = false;
            capturing.resetHitTracking();
            publishLearnStatus();
            break;
        case LearnCommand::start:
            capturing = {};
            capturing.active = mode != basicMode;
            capturing.learnMode = mode;
            capturing.budget = samplesFor (learnSeconds, sampleRate);
            capturing.elapsed = 0.0f;
            // A start in Basic does not capture, so the existing profile is left alone.
            if (capturing.active)
                learned.clear();
            publishLearnStatus();
            break;
        case LearnCommand::none:
            break;
    }
}

void HitLearner::stop() noexcept
{
    capturing.active = false;
    // A half-filled window is thrown away here; hits already finished stay in the profile.
    capturing.resetHitTracking();
    publishLearnStatus();
}

// Returns true when the capture has stopped or a hit was added, so the caller can react. A change
// of mode ends the capture at once, since one profile holds hits of one drum.
bool HitLearner::captureSample (const LearnSample& s, const LearnLevels& levels, double sampleRate) noexcept
{
    auto& c = capturing;
    if (!c.active)
        return false;

    if (s.mode != c.learnMode)
    {
        stop();
        return true;
    }

    // A clear hit of this drum: scored well above the opening threshold, loud but not clipping, no cymbal wash.
    const auto learnHit = s.mode != basicMode && s.score >= std::min (s.thrOpen + 0.1f, 0.95f)
                          && s.mono > levels.thresholdMinus10Gain && s.mono < 0.98f && s.cymbalSmooth < 0.35f
                          && c.cooldown <= 0;
    const auto learnTrigger
        = learnHit && (s.fastEnvelope > levels.thresholdMinus2Gain || s.aboveThreshold || s.fastRise);

    --c.budget;
    c.elapsed += 1.0f / (float) std::max (sampleRate, 1.0);
    if (c.cooldown > 0)
        --c.cooldown;

    auto changed = false;
    if (c.window <= 0 && learnTrigger && c.cooldown <= 0)
    {
        c.resetHitTracking();
        c.window = samplesFor (hitWindowSeconds, sampleRate);
    }

    // Once open, the window takes in every sample, whatever its score, starting with the one that
    // triggered it. The centroid is weighted by magnitude so the quiet end of the hit counts for
    // little; the decay is a plain mean.
    if (c.window > 0)
    {
        const auto sum = s.low + s.middle + s.high + 1e-9f;
        c.maxLow = std::max (c.maxLow, s.low);
        c.maxMid = std::max (c.maxMid, s.middle);
        c.maxHigh = std::max (c.maxHigh, s.high);
        c.maxTransient = std::max (c.maxTransient, s.transient);
        c.sumWeight += sum;
        c.sumWeightedCentre += sum * s.centroid;
        c.sumDecay += s.decaySmooth;
        ++c.sampleCount;
        if (--c.window == 0)
        {
            finishHit (s, sampleRate);
            changed = true;
        }
    }

    // Checked after the window, so a hit that finishes on the last sample of the budget still
    // counts.
    if (c.capturedHits >= maximumHits || c.budget <= 0)
    {
        stop();
        changed = true;
    }
    return changed;
}

void HitLearner::finishHit (const LearnSample& s, double sampleRate) noexcept
{
    auto& c = capturing;
    const auto peaks = c.maxLow + c.maxMid + c.maxHigh + 1e-9f;
    const auto centre = c.sumWeight > 1e-6f ? c.sumWeightedCentre / c.sumWeight : s.centroid;
    const auto decay = c.sampleCount > 0 ? c.sumDecay / (float) c.sampleCount : s.decaySmooth;

    learned.mode = s.mode;
    // The order must match LearnProfile::Feature, because the score tables use it to look up the
    // statistics. The band peaks may come from different moments of the window: 0.6, 0.3 and 0.1
    // give fractions of 0.6 and 0.3 and a high-to-middle ratio of 0.33.
    const std::array<float, LearnProfile::featureCount> features {
        c.maxLow / peaks, c.maxMid / peaks, centre, c.maxTransient, decay, c.maxHigh / (c.maxMid + 1e-9f)
    };
    for (size_t i = 0; i < features.size(); ++i)
        learned.stats[i].add (features[i]);

    learned.hits = std::min (maximumHits, learned.hits + 1);
    learned.valid = learned.hits >= hitsForValidProfile;
    c.capturedHits = learned.hits;
    // For the next 50 ms no window can open, so the tail of this hit is not learned as another.
    c.cooldown = samplesFor (cooldownSeconds, sampleRate);
    publishLearnStatus();
}

float HitLearner::scoreHitAgainstProfile (int mode, const HitFeatures& hit) const noexcept
{
    const auto* terms = termsForMode (mode);
    // Without a matching profile the answer is a neutral 1, which takes nothing off the hit.
    if (!learned.valid || learned.mode != mode || learned.hits < hitsForValidProfile || terms == nullptr)
        return 1.0f;

    const std::array<float, LearnProfile::featureCount> values {
        hit.lowFraction, hit.middleFraction, hit.centre, hit.transient, hit.decay, hit.highToMiddle
    };
    float score = 0.0f;
    for (const auto& term : *terms)
        score += term.weight * scoreAgainstStat (values[term.feature], learned.stats[term.feature], term.floor);
    return clamp01 (score);
}

// Makes the same checks on the profile as scoreHitAgainstProfile, so a caller can tell a real
// comparison from the neutral 1. Keep the two in step.
bool HitLearner::profileApplies (int mode) const noexcept
{
    return learned.valid && learned.mode == mode && learned.hits >= hitsForValidProfile;
}
} // namespace korvel::dsp
