#include "DrumLoop.h"

#include "platform/AppDataFolder.h"
#include "processing/MURLAPAudioProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

// The cost of one stereo frame at 48 kHz in blocks of 128, with default settings, for each mode and engine, on drums
// and on silence; and the yardstick it is measured in: ten 129-tap FIR filters of the framework, each given one
// sample. A cost is reported in yardsticks so that it reads the same on any machine.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 128;
constexpr int yardstickFilters = 10;
constexpr int yardstickTaps = 129;

// A run of the yardstick counts once it has taken this many frames, about a tenth of a second.
constexpr std::int64_t minimumYardstickFrames = 100000;
double yardstickNsPerFrame = 0.0;

struct Row
{
    int modeIndex;
    std::string mode, engine, signal;
    double nsPerFrame;

    // Drums before silence, MIXING before LIVE, then the modes in their order, whatever order the runs took.
    auto order() const { return std::tuple (signal != "drums", engine != "MIXING", modeIndex); }
};
std::vector<Row> rows;

const char* const modeNames[] = { "Basic", "Kick", "Snare", "Toms" };

void yardstick (benchmark::State& state)
{
    std::vector<float> taps ((size_t) yardstickTaps);
    for (int i = 0; i < yardstickTaps; ++i)
        taps[(size_t) i] = std::sin (0.05f * (float) (i + 1)) / (float) (i + 1);
    std::vector<juce::dsp::FIR::Filter<float>> filters;
    for (int i = 0; i < yardstickFilters; ++i)
        filters.emplace_back (new juce::dsp::FIR::Coefficients<float> (taps.data(), taps.size()));

    float x = 0.1f;
    std::int64_t frames = 0;
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            x = -x * 0.999f + 0.001f;
            for (auto& filter : filters)
                benchmark::DoNotOptimize (filter.processSample (x));
        }
        frames += blockSize;
    }
    const auto ns = std::chrono::duration<double, std::nano> (std::chrono::steady_clock::now() - begin).count();
    const auto perFrame = ns / (double) frames;
    state.counters["ns_per_frame"] = perFrame;
    // The fastest of the long runs: on a shared machine the others only measure what else ran meanwhile.
    if (frames >= minimumYardstickFrames && (yardstickNsPerFrame <= 0.0 || perFrame < yardstickNsPerFrame))
        yardstickNsPerFrame = perFrame;
}

void setParameter (MURLAPAudioProcessor& processor, const char* id, float value)
{
    if (auto* parameter = processor.apvts.getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void frameCost (benchmark::State& state)
{
    const auto mode = (int) state.range (0);
    const auto mixing = state.range (1) != 0;
    const auto drums = state.range (2) != 0;

    juce::ScopedJuceInitialiser_GUI gui;
    const juce::TemporaryFile appData;
    appData.getFile().createDirectory();
    korvel::platform::FixedAppDataFolder folder (appData.getFile());
    const korvel::platform::AppDataFolders::ScopedReplacement replacement (folder);

    MURLAPAudioProcessor processor;
    setParameter (processor, "Mode", (float) mode);
    setParameter (processor, "Mixing", mixing ? 1.0f : 0.0f);
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    auto source = makeDrumLoop (sampleRate);
    if (!drums)
        source.clear();
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    int position = 0;
    const auto play = [&]
    {
        if (position + blockSize > source.getNumSamples())
            position = 0;
        for (int c = 0; c < 2; ++c)
            block.copyFrom (c, 0, source, c, position, blockSize);
        processor.processBlock (block, midi);
        position += blockSize;
    };

    // One pass through the loop first, so that the latency change and every ramp have settled.
    for (int i = 0; i < source.getNumSamples() / blockSize; ++i)
        play();

    std::int64_t frames = 0;
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        play();
        frames += blockSize;
    }
    const auto ns = std::chrono::duration<double, std::nano> (std::chrono::steady_clock::now() - begin).count();
    const auto perFrame = ns / (double) frames;
    state.counters["ns_per_frame"] = perFrame;
    if (yardstickNsPerFrame > 0.0)
        state.counters["yardsticks"] = perFrame / yardstickNsPerFrame;
    // The benchmark library calls this with ever more iterations, and again for each repetition. A run counts once
    // it has played the whole loop; the table keeps the fastest, as the other runs only add what else ran meanwhile.
    processor.releaseResources();
    if (frames < source.getNumSamples())
        return;
    const Row row { mode, modeNames[mode], mixing ? "MIXING" : "LIVE", drums ? "drums" : "silence", perFrame };
    const auto same = std::find_if (rows.begin(), rows.end(),
                                    [&] (const Row& r)
                                    { return r.mode == row.mode && r.engine == row.engine && r.signal == row.signal; });
    if (same == rows.end())
        rows.push_back (row);
    else if (row.nsPerFrame < same->nsPerFrame)
        *same = row;
}

void printTable()
{
    if (rows.empty() || yardstickNsPerFrame <= 0.0)
        return;
    std::sort (rows.begin(), rows.end(), [] (const Row& a, const Row& b) { return a.order() < b.order(); });
    std::printf ("\nYardstick (ten 129-tap FIR filters, one sample each): %.1f ns a frame\n\n", yardstickNsPerFrame);
    std::printf ("| mode | engine | signal | ns a frame | yardsticks |\n|---|---|---|---|---|\n");
    for (const auto& row : rows)
        std::printf ("| %s | %s | %s | %.1f | %.3f |\n", row.mode.c_str(), row.engine.c_str(), row.signal.c_str(),
                     row.nsPerFrame, row.nsPerFrame / yardstickNsPerFrame);
}
} // namespace

BENCHMARK (yardstick)->MinTime (0.5);
BENCHMARK (frameCost)
    ->ArgsProduct ({ { 0, 1, 2, 3 }, { 1, 0 }, { 1, 0 } })
    ->ArgNames ({ "mode", "mixing", "drums" })
    ->MinTime (0.5)
    ->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printTable();
    return 0;
}
