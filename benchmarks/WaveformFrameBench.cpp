#include "DrumLoop.h"

#include "toolkit/waveform/WaveformDataPath.h"
#include "toolkit/waveform/WaveformPainter.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <vector>

// One frame of the waveform display as the window runs it at 60 frames a second: a frame's worth of drum
// records pushed by the audio thread, one tick of the data path and one paint of the 304 by 224 display, in
// the software renderer, over a history already full of drums.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int displayWidth = 304;
constexpr int displayHeight = 224;
constexpr int recordsPerFrame = 800;
constexpr double frameMs = 1000.0 / 60.0;

// The loop's first channel with a peak-following detector, as a drum mode hands them to the display.
std::vector<WaveformRecord> drumRecords()
{
    const auto loop = makeDrumLoop (sampleRate);
    const auto attack = (float) std::exp (-1.0 / (0.001 * sampleRate));
    const auto release = (float) std::exp (-1.0 / (0.06 * sampleRate));
    std::vector<WaveformRecord> records ((size_t) loop.getNumSamples());
    auto detector = 0.0f;

    for (int i = 0; i < loop.getNumSamples(); ++i)
    {
        const auto input = loop.getSample (0, i);
        const auto coefficient = std::abs (input) > detector ? attack : release;
        detector = (1.0f - coefficient) * std::abs (input) + coefficient * detector;
        records[(size_t) i] = { input, detector, WaveformRecord::inputPresent | WaveformRecord::detectorPresent };
    }

    return records;
}

void waveformFrame (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const auto records = drumRecords();
    WaveformRing ring;
    WaveformDataPath path { ring };
    WaveformPainter painter;
    juce::Image image (juce::Image::ARGB, displayWidth, displayHeight, true, juce::SoftwareImageType());

    WaveformTickInputs inputs;
    inputs.sampleRate = sampleRate;
    inputs.graphMode = 1;
    inputs.columnCount = WaveformDataPath::columnCountForWidth (displayWidth);
    inputs.windowSamples = WaveformDataPath::windowLengthSamples (5000.0f, sampleRate);
    inputs.modeIndex = 1;
    inputs.thresholdDb = -18.0f;

    WaveformPaintSettings settings;
    settings.thresholdDb = -18.0f;
    settings.modeIndex = 1;
    settings.windowSamples = inputs.windowSamples;

    size_t played = 0;
    const auto frame = [&]
    {
        if (played + recordsPerFrame > records.size())
            played = 0;
        ring.pushBlock (records.data() + played, recordsPerFrame);
        played += recordsPerFrame;
        inputs.nowMs += frameMs;
        path.tick (inputs);
    };

    for (int i = 0; i < 6 * 60; ++i) // six seconds: the five-second window is full
        frame();

    for (auto _ : state)
    {
        frame();
        juce::Graphics g (image);
        painter.paint (g, displayWidth, displayHeight, path, settings);
        benchmark::ClobberMemory();
    }
}
} // namespace

BENCHMARK (waveformFrame)->Unit (benchmark::kMillisecond);
