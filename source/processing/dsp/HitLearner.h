#pragma once

#include <array>
#include <atomic>
#include <cstdint>

// Learning what the hits of this drum look like: while the user lets it listen, clear hits of the selected mode are
// measured over their first 60 ms and their six features gathered into a profile of means and spreads; once it holds
// three hits, the classifier can score every candidate against it. The profile lives in memory only. Commands come
// from the message thread through one atomic word; everything else runs on the audio thread, which publishes a
// status for the window field by field.
namespace korvel::dsp
{
enum class LearnCommand : std::int32_t
{
    none = 0,
    start = 1,
    stop = 2,
    clear = 3
};

// Welford's running mean and spread.
struct RunningStat
{
    std::int32_t count = 0;
    double mean = 0.0;
    double m2 = 0.0;

    void add (float x) noexcept;
    float getStdDev (float floor) const noexcept;
};

struct LearnProfile
{
    enum Feature : size_t
    {
        lowFraction,
        middleFraction,
        spectralCentre,
        transient,
        decay,
        highToMiddle,
        featureCount
    };

    bool valid = false;
    int mode = 0;
    int hits = 0;
    std::array<RunningStat, featureCount> stats {};

    void clear() noexcept { *this = {}; }
};

struct LearnCapture
{
    bool active = false;
    int learnMode = 0;
    int capturedHits = 0;
    int budget = 0;
    int window = 0;
    int cooldown = 0;
    float elapsed = 0.0f;
    float maxLow = 0.0f, maxMid = 0.0f, maxHigh = 0.0f, maxTransient = 0.0f;
    float sumWeightedCentre = 0.0f, sumWeight = 0.0f, sumDecay = 0.0f;
    int sampleCount = 0;

    void resetHitTracking() noexcept;
};

// What the window shows of the learning.
struct LearnStatus
{
    bool learning = false;
    bool hasProfile = false;
    int hits = 0;
    float elapsed = 0.0f;
    int mode = 0;
    float confidence = 0.0f;
};

// A hit's features as the classifier measures them.
struct HitFeatures
{
    float lowFraction = 0.0f;
    float middleFraction = 0.0f;
    float centre = 0.0f;
    float transient = 0.0f;
    float decay = 0.0f;
    float highToMiddle = 0.0f;
};

// The per-sample measurements that the capture reads.
struct LearnSample
{
    int mode = 0;
    float score = 0.0f;
    float thrOpen = 0.0f;
    float mono = 0.0f;
    float fastEnvelope = 0.0f;
    bool aboveThreshold = false;
    bool fastRise = false;
    float low = 0.0f, middle = 0.0f, high = 0.0f;
    float centroid = 0.0f;
    float transient = 0.0f;
    float decaySmooth = 0.0f;
    float cymbalSmooth = 0.0f;
};

// Per-chunk levels of the hit test.
struct LearnLevels
{
    float thresholdMinus2Gain = 0.0f;
    float thresholdMinus10Gain = 0.0f;
};

float scoreAgainstStat (float value, const RunningStat& stat, float floor) noexcept;
float computeProfileConfidence (const LearnProfile&) noexcept;

class HitLearner
{
public:
    // Message thread.
    void request (LearnCommand command) noexcept { learnCommand.store ((std::int32_t) command); }
    LearnStatus getStatus() const noexcept;

    // Audio thread, at the start of every chunk, before anything reads the learn state.
    void takeCommand (int mode, double sampleRate) noexcept;

    // Audio thread, every active sample while capturing. Returns true when the window should be told that
    // something changed.
    bool captureSample (const LearnSample&, const LearnLevels&, double sampleRate) noexcept;
    // Outside a capture captureSample does nothing, so the caller need not gather its sample.
    bool isCapturing() const noexcept { return capturing.active; }

    // 0 to 1; 1 when there is no usable profile for this mode.
    float scoreHitAgainstProfile (int mode, const HitFeatures&) const noexcept;
    // The profile is valid, of this mode and holds at least three hits.
    bool profileApplies (int mode) const noexcept;

    // prepareToPlay: ends any learning run but keeps the profile.
    void prepare() noexcept;

    const LearnProfile& profile() const noexcept { return learned; }
    const LearnCapture& capture() const noexcept { return capturing; }
    void publishLearnStatus() noexcept;

private:
    void finishHit (const LearnSample&, double sampleRate) noexcept;
    void stop() noexcept;

    std::atomic<std::int32_t> learnCommand { 0 };

    LearnProfile learned;
    LearnCapture capturing;

    struct PublishedStatus
    {
        std::atomic<bool> learning { false }, hasProfile { false };
        std::atomic<int> hits { 0 }, mode { 0 };
        std::atomic<float> elapsed { 0.0f }, confidence { 0.0f };
    } published;
};
} // namespace korvel::dsp
