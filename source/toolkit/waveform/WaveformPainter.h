#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

class WaveformDataPath;

// The values a picture of the waveform depends on besides the data path itself.
struct WaveformPaintSettings
{
    float thresholdDb = -20.0f;
    int modeIndex = 0; // 0 Basic: no detector of its own to show
    bool bypassed = false;
    int windowSamples = 1;
    float roundPercent = 100.0f; // how much the detector line is smoothed
    float lineThickness = 3.0f;  // of the detector line, pixels
};

// Draws the waveform display: a dark rounded plate, the input level as a filled area that shows brighter above
// the threshold, the detector as a light line, soft fades at both ends, the threshold as a pink band with its
// label, and a pink border. It keeps its paths and scratch series between paints so that a steady paint
// allocates nothing. Message thread only.
class WaveformPainter
{
public:
    void paint (juce::Graphics& g, int width, int height, const WaveformDataPath& data,
                const WaveformPaintSettings& settings);

    void updateClipPath (int width, int height);

    // One pass of a [1/4 1/2 1/4] kernel pulled towards by amount (0..1); ends and neighbours of gaps stay.
    void smoothSeries (std::vector<float>& series, float amount);

private:
    struct Geometry;

    void buildSeriesPaths (const Geometry& geometry, const std::vector<float>& series, float offset,
                           juce::Path& linePath, juce::Path* fillPath);
    void endRun (const Geometry& geometry, juce::Path& linePath, juce::Path* fillPath);
    static void addSmoothCurve (juce::Path& path, const std::vector<juce::Point<float>>& curve, bool startNew);

    void paintInput (juce::Graphics& g, const Geometry& geometry, float activity);
    void paintDetector (juce::Graphics& g, const Geometry& geometry, const WaveformPaintSettings& settings,
                        bool useColumns, const WaveformDataPath& data, float offset);
    void paintEdgeFades (juce::Graphics& g, const Geometry& geometry);
    static void paintThreshold (juce::Graphics& g, const Geometry& geometry);

    std::vector<float> inputDraw, detectorDraw, smoothingCopy;
    std::vector<juce::Point<float>> points;
    juce::Path clipPath, inputLinePath, inputFillPath, detectorLinePath;
    int clipWidth = -1, clipHeight = -1;
};
