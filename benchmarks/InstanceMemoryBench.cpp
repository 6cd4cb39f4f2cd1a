#include "BenchAppData.h"
#include "DrumLoop.h"
#include "processing/MURLAPAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <unistd.h>
#include <vector>

// What one more instance costs in memory: a drum mix runs one per drum, most of them with no window open. The
// argument is the number of instances, each prepared at 48 kHz and playing two bars of drums; the counter is the
// resident memory that every instance after the first adds, in megabytes of a million bytes.
namespace
{
// Resident memory of this process in bytes, or -1 where it cannot be read.
double residentBytes()
{
    std::ifstream statm ("/proc/self/statm");
    long totalPages = 0, residentPages = 0;
    if (!(statm >> totalPages >> residentPages))
        return -1.0;
    return (double) residentPages * (double) sysconf (_SC_PAGESIZE);
}

void instancesWithoutWindows (benchmark::State& state)
{
    if (residentBytes() < 0.0)
    {
        state.SkipWithError ("resident memory is read from /proc on Linux only");
        return;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    BenchAppData appData;
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    const auto drums = makeDrumLoop (sampleRate);
    const auto count = (int) state.range (0);

    for (auto _ : state)
    {
        std::vector<std::unique_ptr<MURLAPAudioProcessor>> instances;
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        double afterFirst = 0.0;

        for (int n = 0; n < count; ++n)
        {
            auto& processor = *instances.emplace_back (std::make_unique<MURLAPAudioProcessor>());
            processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
            processor.prepareToPlay (sampleRate, blockSize);
            for (int start = 0; start + blockSize <= drums.getNumSamples(); start += blockSize)
            {
                for (int c = 0; c < 2; ++c)
                    block.copyFrom (c, 0, drums, c, start, blockSize);
                processor.processBlock (block, midi);
            }
            if (n == 0)
                afterFirst = residentBytes();
        }

        const auto added = count > 1 ? (residentBytes() - afterFirst) / (count - 1) : 0.0;
        state.counters["MB_per_further_instance"] = added / 1.0e6;
    }
}
} // namespace

// One pass is the measurement: the instances of a second pass would take the pages the first one gave back.
BENCHMARK (instancesWithoutWindows)->Arg (16)->Iterations (1)->Unit (benchmark::kMillisecond);
