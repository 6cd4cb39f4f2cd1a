/*
 * Times a processor's construction and destruction together, without preparing it.
 */
#include "processing/MURLAPAudioProcessor.h"

#include <benchmark/benchmark.h>

static void constructProcessor (benchmark::State& state)
{
    // Stands outside the loop, so starting JUCE is not timed.
    juce::ScopedJuceInitialiser_GUI gui;
    for (auto _ : state)
    {
        MURLAPAudioProcessor processor;
        benchmark::DoNotOptimize (&processor);
    }
}
BENCHMARK (constructProcessor)->Unit (benchmark::kMillisecond);
