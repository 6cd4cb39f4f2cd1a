/*
 * Loads the built plug-in and checks from outside what a first start writes to the presets folder,
 * and whether a state saved by one instance comes back in another. The state test wraps a fixture
 * as the host would, gives it to a first instance, moves one knob and saves; a second instance
 * then takes that state and saves it again. The helpers peel off the layers, host XML around
 * Base64 around the plug-in's XML, so the comparisons work on attributes and values instead of raw
 * bytes.
 */
#include "PluginHost.h"
#include "support/OwnHome.h"

#include <gtest/gtest.h>

// The saved state and the preset folders as a host and a user meet them: through the built bundle, with the
// host's own state wrapper around the plug-in's blob.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// A failed load is recorded with the loader's own text but does not end the test, and the null
// pointer is still returned, so callers assert on it before using it.
std::unique_ptr<juce::AudioPluginInstance> load()
{
    auto loaded = murlhost::loadPlugin (juce::File (MURL_BUNDLE), sampleRate, blockSize);
    EXPECT_NE (loaded.instance, nullptr) << loaded.error;
    // A member of a local object is not moved implicitly on return, and a unique pointer cannot be
    // copied.
    return std::move (loaded.instance);
}

juce::File presetsRoot()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Korvel/MURL/Presets");
}

// The framework's VST3 host keeps the plug-in's own blob as the text of its "IComponent" child.
juce::MemoryBlock hostStateAround (const juce::MemoryBlock& pluginBlob)
{
    juce::XmlElement state ("VST3PluginState");
    state.createNewChildElement ("IComponent")->addTextElement (pluginBlob.toBase64Encoding());
    juce::MemoryBlock wrapped;
    // copyXmlToBinary puts a short header before the text, and getXmlFromBinary refuses data
    // without it, so plain XML text would not do here.
    juce::AudioProcessor::copyXmlToBinary (state, wrapped);
    return wrapped;
}

// Null comes back both when the outer XML or its child is missing and when the decoded blob does
// not parse, so one null check in the caller covers both layers.
std::unique_ptr<juce::XmlElement> pluginStateInside (const juce::MemoryBlock& hostState)
{
    auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    if (head == nullptr || head->getChildByName ("IComponent") == nullptr)
        return {};

    juce::MemoryBlock blob;
    blob.fromBase64Encoding (head->getChildByName ("IComponent")->getAllSubText());
    return juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
}

// Lists the attributes as name=value in their stored order, so a comparison of two lists also
// compares order. A null element gives an empty list, which makes a child absent from one side
// show as a difference and not as a crash.
juce::StringArray attributesOf (const juce::XmlElement* element)
{
    juce::StringArray list;
    for (int i = 0; element != nullptr && i < element->getNumAttributes(); ++i)
        list.add (element->getAttributeName (i) + "=" + element->getAttributeValue (i));
    return list;
}

// A slot is itself Base64 text around binary XML, nested inside the plug-in's state. A missing
// child or a failed decoding gives an empty map, on which the callers' at() throws and so fails
// the test.
std::map<juce::String, double> slotValues (const juce::XmlElement& state, const juce::String& child)
{
    std::map<juce::String, double> values;
    juce::MemoryBlock block;

    if (auto* stored = state.getChildByName (child);
        stored != nullptr && block.fromBase64Encoding (stored->getAllSubText()))
        if (auto tree = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize()))
            for (auto* param : tree->getChildIterator())
                values[param->getStringAttribute ("id")] = param->getDoubleAttribute ("value");

    return values;
}

// With equal sizes, finding each id of a in b proves that both hold the same ids; an id missing
// from b makes at() throw.
void expectNear (const std::map<juce::String, double>& a, const std::map<juce::String, double>& b)
{
    ASSERT_EQ (a.size(), b.size());
    for (const auto& [id, value] : a)
        EXPECT_NEAR (value, b.at (id), 1.0e-3) << id;
}

TEST (StateThroughBundle, AFirstStartInstallsTheTenPresetsAndTheManifest)
{
    // A first start wants no presets folder; only one inside this process's own home may be emptied for it.
    ASSERT_TRUE (testing_support::OwnHome::holds (presetsRoot().getFullPathName().toStdString()))
        << presetsRoot().getFullPathName() << " lies outside the test's own home";
    // Emptied before load(), so that the files found afterwards were written by this start and not
    // left by an earlier one.
    presetsRoot().deleteRecursively();
    auto instance = load();
    ASSERT_NE (instance, nullptr);

    const juce::File shipped (MURL_SOURCE_PRESETS);
    juce::StringArray expectedManifest;

    // The order counts: the manifest is compared as one text, with one line per file in this order
    // and a line feed after the last.
    for (const auto* name : { "Default", "Kick Natural Decay", "Kick Starting Point", "Kick Super Tight",
                              "Snare Natural Decay", "Snare Starting Point", "Snare Super Tight", "Toms Natural Decay",
                              "Toms Starting Point", "Toms Super Tight" })
    {
        const auto fileName = juce::String (name) + ".kor";
        juce::MemoryBlock installed, original;
        EXPECT_TRUE (presetsRoot().getChildFile ("Factory").getChildFile (fileName).loadFileAsData (installed)) << name;
        // Fatal, unlike the check above, because two blocks that both failed to load would be
        // empty and compare equal.
        ASSERT_TRUE (shipped.getChildFile (fileName).loadFileAsData (original)) << name;
        EXPECT_EQ (installed, original) << name;
        expectedManifest.add ("Factory/" + fileName);
    }

    EXPECT_EQ (presetsRoot().getChildFile (".Korvel-shipped-presets-v1.txt").loadFileAsString(),
               expectedManifest.joinIntoString ("\n") + "\n");
    EXPECT_TRUE (presetsRoot().getChildFile ("User").isDirectory());
}

TEST (StateThroughBundle, AStateSavedFromOneInstanceRestoresInAnother)
{
    // The fixture brings both slots, their paths and dirty marks, the bypass, the shortcuts switch and the
    // engine settings; a host then moves a knob on the active slot.
    juce::MemoryBlock fixtureBlob;
    juce::AudioProcessor::copyXmlToBinary (
        *juce::parseXML (juce::File (MURL_TEST_FIXTURES).getChildFile ("host-state.xml")), fixtureBlob);

    auto first = load();
    ASSERT_NE (first, nullptr);
    // This instance is prepared before it receives its state and the second one after, so both
    // orders are covered.
    first->prepareToPlay (sampleRate, blockSize);
    const auto fixtureState = hostStateAround (fixtureBlob);
    first->setStateInformation (fixtureState.getData(), (int) fixtureState.getSize());

    juce::AudioProcessorParameter* debleed = nullptr;
    for (auto* p : first->getParameters())
        if (p->getName (64) == "Debleed")
            debleed = p;
    ASSERT_NE (debleed, nullptr);
    // 0.1 lies in the lower half of the control, so it stands for 0.1 / 0.5 * 50 = 10 %, the value
    // looked for in STATE_B below.
    debleed->setValueNotifyingHost (0.1f);

    juce::MemoryBlock saved;
    first->getStateInformation (saved);
    auto written = pluginStateInside (saved);
    ASSERT_NE (written, nullptr);

    // isStateA=0 makes B the active slot, which is why the moved knob is expected there.
    EXPECT_EQ (
        attributesOf (written.get()),
        juce::StringArray ({ "isStateA=0", "globalBypassOn=1", "presetAPath=User/Kick Mine",
                             "presetBPath=Factory/Snare Super Tight", "presetA=User/Kick Mine",
                             "presetB=Factory/Snare Super Tight", "uiShortcutsEnabled=0", "pluginVersion=1.5.0" }));
    const auto* ui = written->getChildByName ("UI");
    ASSERT_NE (ui, nullptr);
    EXPECT_EQ (ui->getStringAttribute ("dirtyA"), "1");
    EXPECT_EQ (ui->getStringAttribute ("dirtyB"), "1"); // the knob moved on the active slot B
    // The bypass is stored once for both slots, as globalBypassOn at the root, and not among a
    // slot's values.
    EXPECT_EQ (slotValues (*written, "STATE_B").count ("Bypass"), 0u);
    // Debleed runs linearly from 0 % to its centre of 50 % over the lower half of the control.
    EXPECT_NEAR (slotValues (*written, "STATE_B").at ("Debleed"), 10.0, 1.0e-3);

    auto second = load();
    ASSERT_NE (second, nullptr);
    second->setStateInformation (saved.getData(), (int) saved.getSize());
    second->prepareToPlay (sampleRate, blockSize); // must not overwrite the restored inactive slot

    for (int i = 0; i < 14; ++i)
        EXPECT_NEAR (second->getParameters()[i]->getValue(), first->getParameters()[i]->getValue(), 1.0e-5f)
            << first->getParameters()[i]->getName (64);

    // Saving again from the second instance also shows the inactive slot, which the live
    // parameters compared above cannot.
    juce::MemoryBlock again;
    second->getStateInformation (again);
    auto rewritten = pluginStateInside (again);
    ASSERT_NE (rewritten, nullptr);

    EXPECT_EQ (attributesOf (rewritten.get()), attributesOf (written.get()));
    EXPECT_EQ (attributesOf (rewritten->getChildByName ("UI")), attributesOf (ui));
    EXPECT_EQ (attributesOf (rewritten->getChildByName ("MIXING_DEBLEED_EXPERIMENT")),
               attributesOf (written->getChildByName ("MIXING_DEBLEED_EXPERIMENT")));
    // Pins a value of the fixture, since the equality above would also hold if both instances had
    // fallen back to the same defaults.
    EXPECT_EQ (written->getChildByName ("MIXING_DEBLEED_EXPERIMENT")->getStringAttribute ("attackProtect"), "12.5");
    expectNear (slotValues (*rewritten, "STATE_A"), slotValues (*written, "STATE_A"));
    expectNear (slotValues (*rewritten, "STATE_B"), slotValues (*written, "STATE_B"));

    first->releaseResources();
    second->releaseResources();
}
} // namespace
