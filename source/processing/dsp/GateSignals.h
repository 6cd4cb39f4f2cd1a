#pragma once

#include "processing/dsp/GateCurves.h"

// The small records the gate's stages hand each other on every sample, and the level references they share
// for a chunk. Plain values only.
namespace korvel::dsp
{
// One sample of the two processed channels; the second is 0 without a second channel.
struct StereoSample
{
    float left = 0.0f, right = 0.0f;
};

// Levels in linear gain derived from the Threshold knob, fixed for a chunk.
struct LevelReferences
{
    float thresholdDb = 0.0f;
    float thrGain = 0.0f;
    float thrLow = 0.0f; // Threshold less the hysteresis: the level that keeps an open gate open
    float thrMinus2 = 0.0f;
    float thrMinus6 = 0.0f;
    float thrMinus10 = 0.0f;
    float floorGain = 0.0f; // below this a rise is no hit
    float riseThreshold = 0.0f;
};

// What the detector makes of one sample.
struct Levels
{
    float mono = 0.0f;    // magnitude of the input mono
    float detEnv = 0.0f;  // the detector level: the slow envelope of the detector signal
    float fastEnv = 0.0f; // the fast envelope, quick to show a transient
    float ratioB = 0.0f;  // how far the fast envelope leads the slow one, 0 to 1
    bool aboveThreshold = false;
    bool aboveMinus2 = false;
    bool fastRise = false;
    bool candidate = false; // loud enough or rising fast enough to be a hit at all
};

// The spectral features of one sample that the hit score and the learn profile are made of.
struct BandFeatures
{
    float low = 0.0f, mid = 0.0f, high = 0.0f; // band magnitudes around 72 Hz, 220 Hz and above 1.4 kHz
    float lowFraction = 0.0f, midFraction = 0.0f;
    float centroid = 0.0f;
    float hfRatio = 0.0f;
    float decaySmooth = 0.0f;
};

// How much the sample looks like the selected drum, and the decisions taken on it.
struct HitScore
{
    float score = 1.0f;
    float thrKeep = 0.0f, thrOpen = 0.0f, thrExtra = 0.0f;
    bool keep = true;
    bool open = true;
    bool profileGated = false;
    bool accepted = true;
    BandFeatures features;
};

// The gate envelope after its step on one sample; both channels share one envelope.
struct GateOutput
{
    float gain = 0.0f;
    bool releasing = true;
    bool wasReleasing = true; // before this sample's step
};
} // namespace korvel::dsp
