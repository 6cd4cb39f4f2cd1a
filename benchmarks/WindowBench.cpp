#include "BenchAppData.h"
#include "DrumLoop.h"

#include "processing/MURLAPAudioProcessor.h"
#include "window/MURLAPAudioProcessorEditor.h"

#include <benchmark/benchmark.h>

// What the window costs the host: making and preparing an instance, opening its window again once it has been
// open before (images and fonts already decoded), and drawing one frame of the running window, the background
// behind the waveform included, while drums play through it.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

void playBlocks (MURLAPAudioProcessor& processor, const juce::AudioBuffer<float>& loop, int& position, int blocks)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (int b = 0; b < blocks; ++b)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, loop.getSample (ch, (position + i) % loop.getNumSamples()));
        position = (position + blockSize) % loop.getNumSamples();
        processor.processBlock (buffer, midi);
    }
}

void constructAndPrepareInstance (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    BenchAppData appData;
    for (auto _ : state)
    {
        MURLAPAudioProcessor processor;
        processor.prepareToPlay (sampleRate, blockSize);
        benchmark::DoNotOptimize (&processor);
    }
}

void openWindowAgain (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    BenchAppData appData;
    MURLAPAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    delete processor.createEditor();

    for (auto _ : state)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        benchmark::DoNotOptimize (editor.get());
    }
}

void oneFrameOfTheRunningWindow (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    BenchAppData appData;
    MURLAPAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    std::unique_ptr<MURLAPAudioProcessorEditor> editor (
        static_cast<MURLAPAudioProcessorEditor*> (processor.createEditor()));
    const auto loop = makeDrumLoop (sampleRate);
    auto position = 0;
    juce::Image frame (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);

    for (auto _ : state)
    {
        state.PauseTiming();
        playBlocks (processor, loop, position, 2); // about one 60 Hz frame of audio
        state.ResumeTiming();

        // A frame repaints what the display marks dirty: its own area, with the window's background behind it.
        auto& display = editor->getMainControls().waveformDisplay;
        display.update();
        juce::Graphics g (frame);
        g.reduceClipRegion (display.getBounds());
        editor->paintEntireComponent (g, true);
        benchmark::DoNotOptimize (frame.getPixelData());
    }
}

// The whole window drawn at once, as when it first shows or a panel opens over it.
void wholeWindowRepaint (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    BenchAppData appData;
    MURLAPAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    juce::Image frame (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g (frame);
        editor->paintEntireComponent (g, true);
        benchmark::DoNotOptimize (frame.getPixelData());
    }
}
} // namespace

BENCHMARK (constructAndPrepareInstance)->Unit (benchmark::kMillisecond);
BENCHMARK (openWindowAgain)->Unit (benchmark::kMillisecond);
BENCHMARK (oneFrameOfTheRunningWindow)->Unit (benchmark::kMillisecond);

BENCHMARK (wholeWindowRepaint)->Unit (benchmark::kMillisecond);
