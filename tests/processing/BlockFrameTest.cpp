/*
 * Checks how the processor frames blocks: chunk size, lookahead delay, and when the host learns of
 * a new latency. Most tests send a ramp through the processor, where a lost, repeated or shifted
 * sample shows as a wrong number. A change of engine takes two steps: processBlock puts the new
 * latency in force, and handleAsyncUpdate, called here by hand in place of the message loop,
 * reports it to the host. Tests that look between the two steps rely on nothing else running the
 * update.
 */
#include "processing/MURLAPAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Counts what the host is told about latency.
class LatencyWatcher : public juce::AudioProcessorListener
{
public:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { }
    // Keeps the value the host would read at the moment of the call, and ignores changes that do
    // not concern latency.
    void audioProcessorChanged (juce::AudioProcessor* p, const ChangeDetails& details) override
    {
        if (details.latencyChanged)
            reported.push_back (p->getLatencySamples());
    }
    std::vector<int> reported;
};

// Takes the value in the parameter's own units; setValueNotifyingHost expects 0 to 1, hence the
// conversion.
void setParameter (MURLAPAudioProcessor& processor, const char* id, float value)
{
    auto* p = processor.apvts.getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}

// A ramp, so that every sample is distinct and a delay shows as an exact offset.
juce::AudioBuffer<float> ramp (int channels, int samples)
{
    // Counting from 1 tells the first sample from the silence of the delay, and the negated second
    // channel reveals swapped channels. Floats hold whole numbers exactly up to 16,777,216, far
    // beyond the 100,000 samples used at most, so results can be compared exactly.
    juce::AudioBuffer<float> buffer (channels, samples);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (c, i, static_cast<float> (i + 1) * (c == 0 ? 1.0f : -1.0f));
    return buffer;
}

// Expects a ramp that entered an empty delay line at its first sample. With a delay of 576, sample
// 575 must be 0, sample 576 must be 1 and sample 577 must be 2.
void expectDelayedBy (const juce::AudioBuffer<float>& output, int delay, int channels = 2)
{
    for (int c = 0; c < channels; ++c)
    {
        const auto sign = c == 0 ? 1.0f : -1.0f;
        for (int i = 0; i < output.getNumSamples(); ++i)
        {
            const auto expected = i < delay ? 0.0f : static_cast<float> (i - delay + 1) * sign;
            if (output.getSample (c, i) != expected)
            {
                ADD_FAILURE() << "channel " << c << " sample " << i << ": " << output.getSample (c, i) << " where "
                              << expected << " was due";
                // Stops at the first mismatch, as a wrong offset would otherwise report a failure
                // for nearly every sample.
                return;
            }
        }
    }
}

TEST (BlockFrame, ChunkSizeIsTheHostBlockButAtLeast32768)
{
    MURLAPAudioProcessor processor;
    // No chunk exists until the first preparation, which then takes the larger of block size and
    // 32768: 512 gives 32768, while 65536 stays as it is.
    EXPECT_EQ (processor.getChunkSize(), 0);
    processor.prepareToPlay (48000.0, 512);
    EXPECT_EQ (processor.getChunkSize(), 32768);
    processor.prepareToPlay (44100.0, 65536);
    EXPECT_EQ (processor.getChunkSize(), 65536);
}

TEST (BlockFrame, BeforePrepareABlockIsLeftAlone)
{
    MURLAPAudioProcessor processor;
    auto buffer = ramp (2, 256);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    expectDelayedBy (buffer, 0);
}

struct LatencyCase
{
    double sampleRate;
    bool mixing;
    int expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LatencyCase.
void PrintTo (const LatencyCase& c, std::ostream* os)
{
    *os << c.sampleRate << " Hz " << (c.mixing ? "MIXING" : "LIVE");
}

class LatencyAfterPrepare : public testing::TestWithParam<LatencyCase>
{
};

// The host reads the latency as soon as prepareToPlay returns; no timer tick may be needed first.
TEST_P (LatencyAfterPrepare, IsReportedBeforePrepareReturns)
{
    MURLAPAudioProcessor processor;
    // Set before the preparation, which has to work out the latency for the engine chosen here.
    setParameter (processor, "Mixing", GetParam().mixing ? 1.0f : 0.0f);
    processor.setRateAndBufferSizeDetails (GetParam().sampleRate, 512);
    processor.prepareToPlay (GetParam().sampleRate, 512);
    EXPECT_EQ (processor.getLatencySamples(), GetParam().expected);
    EXPECT_EQ (processor.getLatencyInForce(), GetParam().expected);
}

// GoogleTest allows only letters, digits and underscores in these names and needs them to be
// unique, so the rate is printed as a whole number, as in 48000HzMixing.
std::string latencyName (const testing::TestParamInfo<LatencyCase>& test)
{
    return std::to_string ((int) test.param.sampleRate) + "Hz" + (test.param.mixing ? "Mixing" : "Live");
}

// The MIXING figures correspond to 12 ms of lookahead in whole samples: 48000 * 0.012 = 576, 44100
// * 0.012 = 529.2, cut to 529, and 96000 * 0.012 = 1152. LIVE has none.
INSTANTIATE_TEST_SUITE_P (RatesAndEngines, LatencyAfterPrepare,
                          testing::Values (LatencyCase { 48000.0, true, 576 }, LatencyCase { 44100.0, true, 529 },
                                           LatencyCase { 96000.0, true, 1152 }, LatencyCase { 48000.0, false, 0 }),
                          latencyName);

TEST (BlockFrame, ASecondPrepareAtTheSameRateTellsTheHostNothingNew)
{
    MURLAPAudioProcessor processor;
    LatencyWatcher watcher;
    // Added before the first preparation, so its report of 576 is counted and a repeat by the
    // second would show as another entry.
    processor.addListener (&watcher);
    processor.prepareToPlay (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);
    processor.handleAsyncUpdate();
    EXPECT_EQ (watcher.reported, std::vector<int> { 576 });
    processor.removeListener (&watcher);
}

// The rate prepareToPlay is given is the one the core runs at, even from a caller that announced none before.
TEST (BlockFrame, PlayingKeepsTheLookaheadOfThePreparedRate)
{
    MURLAPAudioProcessor processor;
    LatencyWatcher watcher;
    processor.addListener (&watcher);
    processor.prepareToPlay (44100.0, 512);

    auto buffer = ramp (2, 512);
    juce::MidiBuffer midi;
    // Playing a block and then running the update gives a latency belonging to another rate the
    // chance to appear; 48000 Hz would show as 576.
    processor.processBlock (buffer, midi);
    processor.handleAsyncUpdate();

    EXPECT_EQ (processor.getLatencyInForce(), 529);
    EXPECT_EQ (processor.getLatencySamples(), 529);
    EXPECT_EQ (watcher.reported, std::vector<int> { 529 });
    processor.removeListener (&watcher);
}

class PlayingProcessor : public testing::Test
{
protected:
    void SetUp() override
    {
        // Bypassed from the start, so that the output is the input through the lookahead delay alone and any
        // dropped or repeated sample shows.
        setParameter (processor, "Bypass", 1.0f);
        processor.setRateAndBufferSizeDetails (48000.0, 512);
        processor.prepareToPlay (48000.0, 512);
        // Added only after the preparation, so the initial 576 is not in the list and tests start
        // with an empty one.
        processor.addListener (&watcher);
    }
    // The watcher is declared after the processor and therefore destroyed before it, so it must be
    // taken off the list first.
    void TearDown() override { processor.removeListener (&watcher); }

    // Lets the audio path take up parameter changes; the output is thrown away.
    void play (int samples = 512)
    {
        auto buffer = ramp (2, samples);
        processor.processBlock (buffer, midi);
    }

    MURLAPAudioProcessor processor;
    LatencyWatcher watcher;
    juce::MidiBuffer midi;
};

TEST_F (PlayingProcessor, AnEngineChangeReachesTheHostOnTheMessageThreadOnly)
{
    setParameter (processor, "Mixing", 0.0f);
    play();
    // Between the block and the update the two values differ on purpose: the audio already runs
    // without delay while the host still reads 576.
    EXPECT_EQ (processor.getLatencyInForce(), 0);
    EXPECT_EQ (processor.getLatencySamples(), 576);
    EXPECT_TRUE (watcher.reported.empty());

    processor.handleAsyncUpdate();
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_EQ (watcher.reported, std::vector<int> { 0 });
}

TEST_F (PlayingProcessor, OnlyTheLastOfSeveralRequestsBetweenTwoTicksIsReported)
{
    setParameter (processor, "Mixing", 0.0f);
    play();
    setParameter (processor, "Mixing", 1.0f);
    play();
    processor.handleAsyncUpdate();
    EXPECT_TRUE (watcher.reported.empty()) << "576, 0, 576 within one tick changes nothing for the host";

    // This time the run 0, 576, 0 ends on a value other than the reported 576, so exactly one
    // report of 0 is due.
    setParameter (processor, "Mixing", 0.0f);
    play();
    setParameter (processor, "Mixing", 1.0f);
    play();
    setParameter (processor, "Mixing", 0.0f);
    play();
    processor.handleAsyncUpdate();
    EXPECT_EQ (watcher.reported, std::vector<int> { 0 });
}

TEST_F (PlayingProcessor, ALongBlockIsProcessedInPlaceAcrossChunks)
{
    // With chunks of 32768 this takes three full ones and a rest of 100,000 - 98,304 = 1,696
    // samples. The unchanged pointer shows that the buffer kept its storage.
    auto buffer = ramp (2, 100'000);
    const auto* left = buffer.getReadPointer (0);
    processor.processBlock (buffer, midi);
    EXPECT_EQ (buffer.getReadPointer (0), left);
    expectDelayedBy (buffer, 576);
}

TEST_F (PlayingProcessor, HostBypassDelaysByTheLatencyInForce)
{
    auto buffer = ramp (2, 4096);
    processor.processBlockBypassed (buffer, midi);
    expectDelayedBy (buffer, 576);

    setParameter (processor, "Mixing", 0.0f);
    // The bypassed path follows the latency in force, so a processed block has to put the new
    // engine's 0 in force first.
    play();
    auto live = ramp (2, 512);
    processor.processBlockBypassed (live, midi);
    expectDelayedBy (live, 0);
}

TEST_F (PlayingProcessor, EnteringAndLeavingHostBypassKeepsTheSignalContinuous)
{
    // One long ramp cut into blocks that alternate between the processed and the bypassed path must come out
    // as the same ramp, delayed once: neither path may drop or repeat a sample of the delay line.
    constexpr int block = 700;
    constexpr int blocks = 6;
    const auto input = ramp (2, block * blocks);
    juce::AudioBuffer<float> output (2, block * blocks);
    for (int b = 0; b < blocks; ++b)
    {
        juce::AudioBuffer<float> piece (2, block);
        for (int c = 0; c < 2; ++c)
            piece.copyFrom (c, 0, input, c, b * block, block);
        // The first 576 samples leaving each later block went in with the block before, through
        // the other path, so they come out right only if both paths feed and read the same delay
        // line.
        if (b % 2 == 0)
            processor.processBlock (piece, midi);
        else
            processor.processBlockBypassed (piece, midi);
        for (int c = 0; c < 2; ++c)
            output.copyFrom (c, b * block, piece, c, 0, block);
    }
    expectDelayedBy (output, 576);
}

TEST_F (PlayingProcessor, MonoIsDelayedAndExtraChannelsAreSilent)
{
    auto mono = ramp (1, 1024);
    processor.processBlock (mono, midi);
    expectDelayedBy (mono, 576, 1);

    // The third channel has no counterpart in a stereo plug-in and must come back cleared, not
    // with its input left in it.
    auto wide = ramp (3, 256);
    processor.processBlockBypassed (wide, midi);
    EXPECT_EQ (wide.getMagnitude (2, 0, 256), 0.0f);
}

TEST_F (PlayingProcessor, TheDestructorRunsNoPendingUpdate)
{
    auto doomed = std::make_unique<MURLAPAudioProcessor>();
    LatencyWatcher late;
    doomed->prepareToPlay (48000.0, 512);
    doomed->addListener (&late);
    setParameter (*doomed, "Mixing", 0.0f);
    auto buffer = ramp (2, 64);
    doomed->processBlock (buffer, midi);
    // The update requested by the block above is still pending and the listener still attached, so
    // a report sent during destruction would be recorded.
    doomed.reset();
    EXPECT_TRUE (late.reported.empty());
}
} // namespace
