#include "toolkit/waveform/WaveformDisplay.h"
#include "processing/MURLAPAudioProcessor.h"
#include "toolkit/ControlDriver.h"
#include "toolkit/waveform/DrumRecords.h"
#include "window/MessagePump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#if JUCE_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace
{
TEST (WaveformDisplay, GoingIdleMovesTheTickToTheTimerOnALaterTurnOfTheMessageLoop)
{
    MURLAPAudioProcessor processor;
    ASSERT_EQ (processor.getGraphMode(), 2);

    WaveformDisplay display (processor);
    display.setSize (304, 224);
    EXPECT_EQ (display.getRefreshMode(), WaveformDisplay::verticalBlankRefresh);

    // Nothing flows: after the first tick's own repaint the display is idle and wants the timer.
    display.update();
    display.update();
    EXPECT_EQ (display.getRefreshMode(), WaveformDisplay::verticalBlankRefresh) << "never inside the tick";

    ASSERT_TRUE (
        testing_support::pumpUntil ([&] { return display.getRefreshMode() == WaveformDisplay::timerRefresh; }));
    EXPECT_EQ (display.getTimerInterval(), 50) << "20 ticks a second once idle";
}

TEST (WaveformDisplay, DrawsTheDrumsThatThePluginPlays)
{
    testing_toolkit::ScopedManualClock clockStand;
    MURLAPAudioProcessor processor;
    auto* mode = processor.apvts.getParameter ("Mode");
    mode->setValueNotifyingHost (mode->convertTo0to1 (1.0f)); // Kick: the detector is shown too
    auto* threshold = processor.apvts.getParameter ("Threshold");
    threshold->setValueNotifyingHost (threshold->convertTo0to1 (-18.0f));
    processor.setGraphMode (1);

    constexpr int block = 768;                              // 16 ms at 48 kHz, one tick of the display's timer
    processor.setRateAndBufferSizeDetails (48000.0, block); // as a host does before it prepares
    processor.prepareToPlay (48000.0, block);
    processor.addWaveformViewer();

    WaveformDisplay display (processor);
    display.setSize (304, 224);

    const auto drums = testing_toolkit::drumRecords (48000 * 6);
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;

    for (size_t start = 0; start + block <= drums.size(); start += block)
    {
        for (int i = 0; i < block; ++i)
            for (int channel = 0; channel < 2; ++channel)
                buffer.setSample (channel, i, drums[start + (size_t) i].input);

        processor.processBlock (buffer, midi);
        clockStand.clock.advance (16);
        display.update();
    }

    EXPECT_GT (display.getDataPath().getInputActivity(), 0.99f);
    EXPECT_GT (display.getDataPath().getDetectorActivity(), 0.99f);

    const auto image = testing_toolkit::render (display);
    testing_toolkit::keepPicture (image, "waveform-plugin-drums");

    // The detector's light line crosses the plot, and the input reaches above the threshold band.
    auto detectorPixels = 0, brightArea = 0;
    for (int x = 20; x < 280; ++x)
        for (int y = 18; y < 220; ++y)
        {
            const auto colour = image.getPixelAt (x, y);
            if (colour.getRed() > 180 && colour.getGreen() > 180 && colour.getBlue() > 170)
                ++detectorPixels;
            if (y < 60 && colour.getBlue() > 90 && colour.getRed() < 100)
                ++brightArea;
        }
    EXPECT_GT (detectorPixels, 300);
    EXPECT_GT (brightArea, 100);
    processor.removeWaveformViewer();
}

#if JUCE_LINUX
// Of the ring's storage, the bytes the system holds in memory for this process.
std::size_t residentRingBytes (MURLAPAudioProcessor& processor)
{
    auto& ring = processor.getWaveformRing();
    const auto page = (std::uintptr_t) sysconf (_SC_PAGESIZE);
    const auto begin = reinterpret_cast<std::uintptr_t> (&ring.recordAt (0)) / page * page;
    const auto end = reinterpret_cast<std::uintptr_t> (&ring.recordAt (0) + ring.capacity());
    std::vector<unsigned char> resident ((end - begin + page - 1) / page);
    if (mincore (reinterpret_cast<void*> (begin), end - begin, resident.data()) != 0)
        return std::numeric_limits<std::size_t>::max();
    return (std::size_t) std::count_if (resident.begin(), resident.end(), [] (unsigned char p) { return (p & 1) != 0; })
           * page;
}
#endif

// One instance per drum, most of them never opened: until a window asks for the waveform, the ring's 17 MB cost no
// memory; once one does, all of it is there before the audio thread writes. A window opened after playing still
// draws what follows.
TEST (WaveformDisplay, AnInstanceWithoutAWindowKeepsNoneOfTheRingAndAWindowOpenedLaterDraws)
{
    testing_toolkit::ScopedManualClock clockStand;
    MURLAPAudioProcessor processor;
    processor.setGraphMode (1);
    constexpr int block = 768;
    processor.setRateAndBufferSizeDetails (48000.0, block);
    processor.prepareToPlay (48000.0, block);

    const auto drums = testing_toolkit::drumRecords (48000 * 4);
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    const auto play = [&] (size_t from, size_t to, WaveformDisplay* display)
    {
        for (auto start = from; start + block <= to; start += block)
        {
            for (int i = 0; i < block; ++i)
                for (int channel = 0; channel < 2; ++channel)
                    buffer.setSample (channel, i, drums[start + (size_t) i].input);
            processor.processBlock (buffer, midi);
            clockStand.clock.advance (16);
            if (display != nullptr)
                display->update();
        }
    };

    play (0, drums.size() / 2, nullptr);
    EXPECT_EQ (processor.getWaveformRing().available(), 0);
#if JUCE_LINUX
    EXPECT_LT (residentRingBytes (processor), 64u * 1024u);
#endif

    // The window's asking makes the whole ring resident at once, so that the audio thread never waits on the
    // system for a page of it.
    processor.addWaveformViewer();
#if JUCE_LINUX
    EXPECT_EQ (residentRingBytes (processor),
               ((sizeof (WaveformRecord) * (std::size_t) processor.getWaveformRing().capacity() + 4095) / 4096) * 4096);
#endif
    WaveformDisplay display (processor);
    display.setSize (304, 224);
    play (drums.size() / 2, drums.size(), &display);
    EXPECT_GT (display.getDataPath().getInputActivity(), 0.99f);
    processor.removeWaveformViewer();
}
} // namespace
