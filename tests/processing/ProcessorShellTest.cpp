/*
 * Checks what a host sees of the processor apart from its sound: bus layouts, identity, parameter
 * values, change messages, waveform requests, tail length and the frequency on the cut knob. State
 * changes travel in two steps, from notifyStateChanged through handleAsyncUpdate to the listeners,
 * and the tests run both by hand with dispatchPendingMessages. Each test builds its own processor,
 * so the defaults hold until a test changes them.
 */
#include "processing/MURLAPAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
// Builds a layout with exactly one input and one output bus; a disabled set still counts as a bus,
// but has no channels.
juce::AudioProcessor::BusesLayout layoutOf (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}

TEST (ProcessorShell, AcceptsMatchingMonoOrStereoBusesOnly)
{
    using Set = juce::AudioChannelSet;
    MURLAPAudioProcessor processor;
    EXPECT_TRUE (processor.checkBusesLayoutSupported (layoutOf (Set::stereo(), Set::stereo())));
    EXPECT_TRUE (processor.checkBusesLayoutSupported (layoutOf (Set::mono(), Set::mono())));
    EXPECT_FALSE (processor.checkBusesLayoutSupported (layoutOf (Set::mono(), Set::stereo())));
    EXPECT_FALSE (processor.checkBusesLayoutSupported (layoutOf (Set::stereo(), Set::mono())));
    EXPECT_FALSE (processor.checkBusesLayoutSupported (layoutOf (Set::disabled(), Set::stereo())));
    // Input and output match here and in the next line, so these are refused for their channel
    // count alone.
    EXPECT_FALSE (processor.checkBusesLayoutSupported (layoutOf (Set::createLCR(), Set::createLCR())));
    EXPECT_FALSE (processor.checkBusesLayoutSupported (layoutOf (Set::create5point1(), Set::create5point1())));
}

TEST (ProcessorShell, IdentityAndPrograms)
{
    MURLAPAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "MURL");
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");
    EXPECT_EQ (processor.apvts.state.getType().toString(), "MURLParams");
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
}

// Raw values are in the parameter's own units, so 300 ms reads back as 300 and not as its position
// between 0 and 1.
TEST (ProcessorShell, RawValuesFollowTheParameters)
{
    using Id = korvel::params::ParameterId;
    MURLAPAudioProcessor processor;
    EXPECT_FLOAT_EQ (processor.getRawValue (Id::threshold), -24.0f);
    EXPECT_FLOAT_EQ (processor.getRawValue (Id::mixing), 1.0f);

    auto* tail = processor.apvts.getParameter ("Tail");
    tail->setValueNotifyingHost (tail->convertTo0to1 (300.0f));
    EXPECT_FLOAT_EQ (processor.getRawValue (Id::tail), 300.0f);

    // The A/B comparison's order, which differs from the raw values' order at the two sidechain filters.
    EXPECT_EQ (processor.watchedParameterIds[10], "ScTransientDesigner");
    EXPECT_EQ (processor.watchedParameterIds[11], "ScLpfFreq");
    EXPECT_EQ (processor.watchedParameters[12], processor.apvts.getParameter ("Bypass"));
}

class ChangeCounter : public juce::ChangeListener
{
public:
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++messages; }
    int messages = 0;
};

TEST (ProcessorShell, ABurstOfStateChangesSendsOneChangeMessage)
{
    MURLAPAudioProcessor processor;
    ChangeCounter counter;
    processor.addChangeListener (&counter);

    // Five requests before one update must merge into one message. The second round of update and
    // dispatch shows that the request was used up and is not sent again.
    for (int i = 0; i < 5; ++i)
        processor.notifyStateChanged();
    processor.handleAsyncUpdate();
    processor.dispatchPendingMessages();
    processor.handleAsyncUpdate();
    processor.dispatchPendingMessages();
    EXPECT_EQ (counter.messages, 1);

    processor.removeChangeListener (&counter);
}

TEST (ProcessorShell, ReleaseResourcesDropsAPendingChangeMessage)
{
    MURLAPAudioProcessor processor;
    ChangeCounter counter;
    processor.addChangeListener (&counter);

    processor.notifyStateChanged();
    // Comes between the request and the update that would have passed it on, so the later update
    // must find nothing to send.
    processor.releaseResources();
    processor.handleAsyncUpdate();
    processor.dispatchPendingMessages();
    EXPECT_EQ (counter.messages, 0);

    processor.removeChangeListener (&counter);
}

// Windows are counted, not merely flagged: two opens and one close leave a count of 1, and the
// request stands until the last one closes.
TEST (ProcessorShell, WaveformDataIsRequestedWhileAnyWindowIsOpen)
{
    MURLAPAudioProcessor processor;
    EXPECT_FALSE (processor.isWaveformRequested());

    processor.addWaveformViewer();
    processor.addWaveformViewer();
    processor.removeWaveformViewer();
    EXPECT_TRUE (processor.isWaveformRequested());
    EXPECT_EQ (processor.getWaveformViewerCount(), 1);

    processor.removeWaveformViewer();
    EXPECT_FALSE (processor.isWaveformRequested());
    // Renewing keeps a request alive for open windows but must not start one when there are none.
    processor.renewWaveformRequest();
    EXPECT_FALSE (processor.isWaveformRequested());

    // More closes than opens.
    processor.removeWaveformViewer();
    // The count stops at 0. At -1, the next window to open would only bring it back to 0 and get
    // no data.
    EXPECT_EQ (processor.getWaveformViewerCount(), 0);
    EXPECT_FALSE (processor.isWaveformRequested());
}
} // namespace

namespace
{
void setParameter (MURLAPAudioProcessor& processor, const char* id, float value)
{
    auto* p = processor.apvts.getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}

// The inputs are in the units of their parameters, with both times in milliseconds, while the
// expected result is in seconds.
struct TailCase
{
    float tailMs;
    int mode;
    float holdMs;
    double expectedSeconds;
};

void PrintTo (const TailCase& c, std::ostream* os)
{
    *os << c.tailMs << " ms, mode " << c.mode << ", hold " << c.holdMs;
}

class TailLength : public testing::TestWithParam<TailCase>
{
};

// The hold part and the release of the Tail knob, plus the de-bleed hold.
TEST_P (TailLength, AddsTheGateHoldItsReleaseAndTheHold)
{
    MURLAPAudioProcessor processor;
    setParameter (processor, "Tail", GetParam().tailMs);
    setParameter (processor, "Mode", static_cast<float> (GetParam().mode));
    setParameter (processor, "Hold", GetParam().holdMs);
    EXPECT_NEAR (processor.getTailLengthSeconds(), GetParam().expectedSeconds, 1e-6);
}

// The mode is used as an index, so cases must stay within 0 to 3. Cases differing only in a
// fraction of a millisecond would get the same name, which GoogleTest rejects.
std::string tailName (const testing::TestParamInfo<TailCase>& test)
{
    const char* modes[] = { "Basic", "Kick", "Snare", "Toms" };
    return "Tail" + std::to_string ((int) test.param.tailMs) + "ms" + modes[test.param.mode] + "Hold"
           + std::to_string ((int) test.param.holdMs) + "ms";
}

// Each sum lists the gate's hold part, its release and the Hold knob. The first two rows differ
// only in mode: the hold part stays at 52 ms while the release goes from 67 to 48.8 ms, so the
// first totals 169 ms, or 0.169 s. Short tails split 5 into 1 + 4 and 30 into 6 + 24.
INSTANTIATE_TEST_SUITE_P (TailModeAndHold, TailLength,
                          testing::Values (TailCase { 100.0f, 0, 50.0f, (52.0 + 67.0 + 50.0) * 0.001 },
                                           TailCase { 100.0f, 1, 50.0f, (52.0 + 48.8 + 50.0) * 0.001 },
                                           TailCase { 100.0f, 3, 0.0f, (52.0 + 90.4) * 0.001 },
                                           TailCase { 5.0f, 2, 0.0f, (1.0 + 4.0) * 0.001 },
                                           TailCase { 30.0f, 0, 500.0f, (6.0 + 24.0 + 500.0) * 0.001 }),
                          tailName);

TEST (ProcessorShell, CutKnobShowsTheNewEngineSplitOnlyWhileThatEngineRuns)
{
    MURLAPAudioProcessor processor;
    // The mode stays at 3 throughout, so the later step from 800 to 330 Hz comes from the change
    // of engine alone.
    setParameter (processor, "Mode", 3.0f);
    EXPECT_FLOAT_EQ (processor.getModeCutoffHz(), 800.0f);
    EXPECT_FLOAT_EQ (processor.getEffectiveCutHz(), 800.0f);

    setParameter (processor, "Mixing", 0.0f);
    EXPECT_TRUE (processor.isMixingDebleedEnabled());
    // The first check ties the knob to the engine's own tuning value, the second pins that value's
    // default.
    EXPECT_FLOAT_EQ (processor.getEffectiveCutHz(), processor.getTuningValue (TuningId::cutHz));
    EXPECT_FLOAT_EQ (processor.getEffectiveCutHz(), 330.0f);
}
} // namespace
