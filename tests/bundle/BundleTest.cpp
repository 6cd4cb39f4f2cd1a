#include "BundleLifecycle.h"
#include "OfflineRender.h"
#include "PluginHost.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>

#include "support/OwnHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

juce::File bundle() { return juce::File (MURL_BUNDLE); }

juce::File moduleBinary()
{
#if JUCE_LINUX
    return bundle().getChildFile ("Contents/x86_64-linux/MURL.so");
#elif JUCE_WINDOWS
    return bundle().getChildFile ("Contents/x86_64-win/MURL.vst3");
#else
    return bundle().getChildFile ("Contents/MacOS/MURL");
#endif
}

// The factory as a host finds it, through the module's exported entry points.
TEST (Bundle, ExportsTheFactoryWithTheMakersAndPluginsCodes)
{
    juce::DynamicLibrary module;
    ASSERT_TRUE (module.open (moduleBinary().getFullPathName())) << moduleBinary().getFullPathName();

    using Entry = bool (*) (void*);
    using Exit = bool (*)();
    using GetFactory = Steinberg::IPluginFactory* (*) ();
#if JUCE_WINDOWS
    auto enter = reinterpret_cast<bool (*)()> (module.getFunction ("InitDll"));
    auto leave = reinterpret_cast<Exit> (module.getFunction ("ExitDll"));
#else
    auto enter = reinterpret_cast<Entry> (module.getFunction ("ModuleEntry"));
    auto leave = reinterpret_cast<Exit> (module.getFunction ("ModuleExit"));
#endif
    auto getFactory = reinterpret_cast<GetFactory> (module.getFunction ("GetPluginFactory"));
    ASSERT_NE (enter, nullptr);
    ASSERT_NE (leave, nullptr);
    ASSERT_NE (getFactory, nullptr);

#if JUCE_WINDOWS
    ASSERT_TRUE (enter());
#else
    ASSERT_TRUE (enter (module.getNativeHandle()));
#endif
    auto* factory = getFactory();
    ASSERT_NE (factory, nullptr);

    Steinberg::PFactoryInfo info;
    ASSERT_EQ (factory->getFactoryInfo (&info), Steinberg::kResultOk);
    EXPECT_STREQ (info.vendor, "Korvel");

    auto audioClasses = 0;
    for (Steinberg::int32 i = 0; i < factory->countClasses(); ++i)
    {
        Steinberg::PClassInfo classInfo;
        ASSERT_EQ (factory->getClassInfo (i, &classInfo), Steinberg::kResultOk);
        EXPECT_STREQ (classInfo.name, "MURL");
        if (std::strcmp (classInfo.category, "Audio Module Class") != 0)
            continue;

        // The class identifier carries the four-letter maker and product codes in its last eight bytes.
        ++audioClasses;
        EXPECT_EQ (std::string (classInfo.cid + 8, 4), "KRVL");
        EXPECT_EQ (std::string (classInfo.cid + 12, 4), "MURL");
    }
    EXPECT_EQ (audioClasses, 1);

    factory->release();
    EXPECT_TRUE (leave());
}

#if JUCE_LINUX
// Every other symbol the module exported could bind to a host's own, or to another plug-in's copy of the framework.
TEST (Bundle, ExportsNothingButTheEntryPoints)
{
    juce::ChildProcess nm;
    ASSERT_TRUE (nm.start ({ "nm", "--dynamic", "--defined-only", moduleBinary().getFullPathName() }));
    const auto listing = nm.readAllProcessOutput();
    ASSERT_EQ (nm.getExitCode(), 0u) << listing;

    juce::StringArray exported;
    for (const auto& line : juce::StringArray::fromLines (listing.trim()))
        exported.add (line.fromLastOccurrenceOf (" ", false, false));
    exported.sort (false);
    EXPECT_EQ (exported, juce::StringArray ({ "GetPluginFactory", "ModuleEntry", "ModuleExit" }));
}
#endif

class HostedPlugin : public testing::Test
{
protected:
    void SetUp() override
    {
        loaded = murlhost::loadPlugin (bundle(), sampleRate, blockSize);
        ASSERT_NE (loaded.instance, nullptr) << loaded.error;
    }

    juce::AudioPluginInstance& plugin() { return *loaded.instance; }

    juce::AudioProcessorParameter& parameter (int index)
    {
        auto* p = plugin().getParameters()[index];
        if (p == nullptr)
            throw std::out_of_range ("no parameter " + std::to_string (index));
        return *p;
    }

    juce::AudioProcessor::BusesLayout layout (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
    {
        juce::AudioProcessor::BusesLayout result;
        result.inputBuses.add (in);
        result.outputBuses.add (out);
        return result;
    }

    murlhost::LoadedPlugin loaded;
};

TEST_F (HostedPlugin, DescribesItselfAsADynamicsEffectByKorvel)
{
    EXPECT_EQ (loaded.description.name, "MURL");
    EXPECT_EQ (loaded.description.manufacturerName, "Korvel");
    EXPECT_EQ (loaded.description.version, "1.5.0");
    EXPECT_EQ (loaded.description.category, "Fx|Dynamics");
    EXPECT_FALSE (loaded.description.isInstrument);
    EXPECT_FALSE (plugin().acceptsMidi());
    EXPECT_FALSE (plugin().producesMidi());
    EXPECT_TRUE (plugin().hasEditor());
}

TEST_F (HostedPlugin, OffersItsFourteenParametersInOrderWithTheirTexts)
{
    struct Expected
    {
        const char* name;
        const char* defaultText;
        bool automatable;
    };
    const Expected expected[] {
        { "Bypass", "Off", true },
        { "In", "0.00 dB", true },
        { "Out", "0.00 dB", true },
        { "Threshold", "-24.00 dB", true },
        { "Tail", "100 ms", true },
        { "Reduction", "MAX", true },
        { "Debleed", "50%", true },
        { "Hold", "50 ms", true },
        { "Mode", "Basic", true },
        { "Advanced Panel Visible", nullptr, false },
        { "Mode", "MIXING", true },
        { "Sidechain HPF", "10 Hz", true },
        { "Sidechain LPF", "20000 Hz", true },
        { "Sidechain Transient Designer", "100%", true },
    };

    // Our own Bypass is the host's bypass switch: the host adds none of its own.
    const auto& params = plugin().getParameters();
    ASSERT_EQ (params.size(), 14);
    EXPECT_EQ (plugin().getBypassParameter(), params[0]);

    for (int i = 0; i < 14; ++i)
    {
        const auto& row = expected[i];
        auto& p = parameter (i);
        EXPECT_EQ (p.getName (100), row.name) << i;
        if (row.defaultText != nullptr)
        {
            EXPECT_EQ (p.getText (p.getDefaultValue(), 100), row.defaultText) << row.name;
        }
        EXPECT_EQ (p.isAutomatable(), row.automatable) << row.name;
    }

    // A few texts a user would type into the host's own parameter field.
    EXPECT_EQ (parameter (3).getText (parameter (3).getValueForText ("-12 dB"), 100), "-12.00 dB");
    EXPECT_EQ (parameter (5).getText (parameter (5).getValueForText ("-50 dB"), 100), "-50.00 dB");
    EXPECT_EQ (parameter (10).getText (parameter (10).getValueForText ("live"), 100), "LIVE");
    EXPECT_EQ (parameter (12).getText (parameter (12).getValueForText ("2.5 kHz"), 100), "2500 Hz");
    EXPECT_EQ (parameter (0).getText (1.0f, 100), "On");
}

// A host lists the programs of each program list the plug-in publishes, by name; a program without a name fails
// the VST3 validator.
TEST_F (HostedPlugin, NamesItsOneProgramDefault)
{
    struct ComponentOf final : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    } visitor;
    plugin().getExtensions (visitor);
    ASSERT_NE (visitor.component, nullptr);

    Steinberg::FUnknownPtr<Steinberg::Vst::IUnitInfo> units (visitor.component);
    ASSERT_TRUE (units);
    ASSERT_EQ (units->getProgramListCount(), 1);
    Steinberg::Vst::ProgramListInfo list {};
    ASSERT_EQ (units->getProgramListInfo (0, list), Steinberg::kResultOk);
    ASSERT_EQ (list.programCount, 1);

    Steinberg::Vst::String128 name {};
    ASSERT_EQ (units->getProgramName (list.id, 0, name), Steinberg::kResultOk);
    EXPECT_EQ (juce::String (juce::CharPointer_UTF16 (reinterpret_cast<juce::CharPointer_UTF16::CharType*> (name))),
               "Default");
}

TEST_F (HostedPlugin, TakesMatchingMonoOrStereoBusesOnly)
{
    using Set = juce::AudioChannelSet;
    EXPECT_EQ (plugin().getMainBusNumInputChannels(), 2);
    EXPECT_EQ (plugin().getMainBusNumOutputChannels(), 2);
    EXPECT_TRUE (plugin().checkBusesLayoutSupported (layout (Set::stereo(), Set::stereo())));
    EXPECT_TRUE (plugin().checkBusesLayoutSupported (layout (Set::mono(), Set::mono())));
    EXPECT_FALSE (plugin().checkBusesLayoutSupported (layout (Set::mono(), Set::stereo())));
    EXPECT_FALSE (plugin().checkBusesLayoutSupported (layout (Set::create5point1(), Set::create5point1())));
}

// The host asks for the latency as soon as the plug-in is prepared, before any audio or timer has run.
TEST_F (HostedPlugin, ReportsTwelveMillisecondsOfLatencyWithMixingAndNoneWithLive)
{
    plugin().prepareToPlay (sampleRate, blockSize);
    EXPECT_EQ (plugin().getLatencySamples(), 576);
    plugin().releaseResources();

    parameter (10).setValueNotifyingHost (0.0f);
    plugin().prepareToPlay (sampleRate, blockSize);
    EXPECT_EQ (plugin().getLatencySamples(), 0);
    plugin().releaseResources();
}

// Under the host's own bypass the track must stay in time with the rest of the kit: a click comes out as late
// as the reported latency says, not at once.
TEST_F (HostedPlugin, HostBypassKeepsTheReportedDelay)
{
    auto* bypass = plugin().getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    bypass->setValueNotifyingHost (1.0f);
    plugin().prepareToPlay (sampleRate, blockSize);
    const auto latency = plugin().getLatencySamples();
    ASSERT_EQ (latency, 576);

    juce::AudioBuffer<float> click (2, 4096);
    click.clear();
    click.setSample (0, 100, 1.0f);
    click.setSample (1, 100, 1.0f);

    // Rendered with the latency taken out, the click must land where it went in.
    const auto aligned = murlhost::renderAligned (plugin(), click, blockSize);
    EXPECT_EQ (aligned.getSample (0, 100), 1.0f);
    EXPECT_EQ (aligned.getSample (1, 100), 1.0f);
    EXPECT_EQ (aligned.getMagnitude (0, 0, 100), 0.0f);
    EXPECT_EQ (aligned.getMagnitude (0, 101, 4096 - 101), 0.0f);
    plugin().releaseResources();
}

// A host bypasses MURL with its own button, which it switches between two blocks, as it does MURL's own Bypass.
// Going in and coming out must both be ramped: the largest step between two output samples stays near the largest
// step of the tone itself.
TEST_F (HostedPlugin, BypassSwitchesWithoutAClickFromTheHostAsFromTheWindow)
{
    for (const auto hostsButton : { true, false })
    {
        SCOPED_TRACE (hostsButton ? "the host's bypass" : "the Bypass parameter");
        plugin().prepareToPlay (sampleRate, blockSize);
        const auto toggleEvery = juce::roundToInt (0.205 * sampleRate);
        const auto length = 10 * toggleEvery;
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;

        // A 100 Hz tone at half scale holds the gate open throughout.
        const auto tone = [] (int i)
        { return (float) (0.5 * std::sin (juce::MathConstants<double>::twoPi * 100.0 * i / sampleRate)); };
        auto toneStep = 0.0f;
        auto outputStep = 0.0f;
        auto previousOutput = 0.0f;
        auto bypassed = false;
        for (int start = 0; start < length; start += blockSize)
        {
            for (int i = 0; i < blockSize; ++i)
                for (int c = 0; c < 2; ++c)
                    block.setSample (c, i, tone (start + i));

            if (start / toggleEvery != (start + blockSize) / toggleEvery)
            {
                bypassed = !bypassed;
                if (!hostsButton)
                    parameter (0).setValueNotifyingHost (bypassed ? 1.0f : 0.0f);
            }
            if (hostsButton && bypassed)
                plugin().processBlockBypassed (block, midi);
            else
                plugin().processBlock (block, midi);

            // The first 50 ms let the gate open.
            for (int i = 0; i < blockSize; ++i)
            {
                const auto out = block.getSample (0, i);
                if (start + i > sampleRate / 20)
                {
                    toneStep = std::max (toneStep, std::abs (tone (start + i) - tone (start + i - 1)));
                    outputStep = std::max (outputStep, std::abs (out - previousOutput));
                }
                previousOutput = out;
            }
        }
        plugin().releaseResources();
        parameter (0).setValueNotifyingHost (0.0f);

        EXPECT_LT (outputStep / toneStep, 2.0f) << "largest step " << outputStep << ", the tone's own " << toneStep;
    }
}
} // namespace

int main (int argc, char** argv)
{
    // The lifecycle test starts this program again to play a host's session in a process of its own; that process
    // lives in its parent's home.
    if (argc == 3 && std::strcmp (argv[1], bundle_lifecycle::sessionArgument) == 0)
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        return bundle_lifecycle::playOpenCloseUnload (bundle(), juce::String (argv[2]).getIntValue());
    }

    // The bundle, the test host and every program they start find their folders through HOME.
    const testing_support::OwnHome home;
    testing::InitGoogleTest (&argc, argv);
    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
