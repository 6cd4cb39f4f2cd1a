/*
 * Checks the parameters that a newly built processor shows to its host: order and groups, names,
 * defaults, version hints, the mapping between normalised and real values, and the texts in both
 * directions. GoogleTest builds the fixture afresh for each test, so every test starts with its
 * own processor. The helpers find a parameter by its ID and call its conversion functions without
 * storing a value in it, so the tests look at ranges and text functions rather than at changing
 * state.
 */
#include "processing/MURLAPAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
class ParameterLayout : public testing::Test
{
protected:
    juce::RangedAudioParameter& parameter (const char* id)
    {
        // An unknown ID gives a null pointer here. Throwing ends the running test with the ID in
        // its message, where using the pointer would crash the whole run; ASSERT macros cannot
        // serve because this function returns a reference.
        auto* p = processor.apvts.getParameter (id);
        if (p == nullptr)
            throw std::runtime_error (std::string ("no parameter ") + id);
        return *p;
    }

    // The real value the parameter takes when set to a real value, after JUCE's snapping.
    float snapped (const char* id, float value)
    {
        // The trip through the normalised value is what snaps: 123.4 for ScHpfFreq comes back as
        // 123.
        auto& p = parameter (id);
        return p.convertFrom0to1 (p.convertTo0to1 (value));
    }

    juce::String textFor (const char* id, float value)
    {
        // getText expects a normalised value, so the real one has to be converted first.
        auto& p = parameter (id);
        return p.getText (p.convertTo0to1 (value), 0);
    }

    MURLAPAudioProcessor processor;
};

TEST_F (ParameterLayout, HostSeesFourteenParametersInGroupOrder)
{
    // The list is compared index by index with getParameters(), so moving a parameter within the
    // layout fails the test even if nothing else about it changes.
    const juce::StringArray expected { "Bypass",    "In",
                                       "Out",       "Threshold",
                                       "Tail",      "Reduction",
                                       "Debleed",   "Hold",
                                       "Mode",      "AdvancedPanelVisible",
                                       "Mixing",    "ScHpfFreq",
                                       "ScLpfFreq", "ScTransientDesigner" };
    const auto& params = processor.getParameters();
    ASSERT_EQ (params.size(), expected.size());
    for (int i = 0; i < params.size(); ++i)
    {
        // The ID belongs to this subclass, not to the base type in the list, hence the cast and
        // the null check before its use.
        const auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (params[i]);
        ASSERT_NE (withId, nullptr);
        EXPECT_EQ (withId->getParameterID(), expected[i]);
    }

    // Passing false leaves nested groups out. The count is asserted first because the lines below
    // index up to 2.
    const auto groups = processor.getParameterTree().getSubgroups (false);
    ASSERT_EQ (groups.size(), 3);
    EXPECT_EQ (groups[0]->getID(), "general");
    EXPECT_EQ (groups[1]->getName(), "Gate");
    EXPECT_EQ (groups[2]->getID(), "advanced");
    EXPECT_EQ (groups[2]->getSeparator(), "/");
    EXPECT_EQ (groups[1]->getParameters (false).size(), 6);
}

TEST_F (ParameterLayout, NamesDefaultsAndVersionHints)
{
    struct Row
    {
        const char* id;
        const char* name;
        float defaultValue;
        int versionHint;
    };
    // Defaults are in real units. The IDs Mode and Mixing both show the name "Mode", so only the
    // ID tells those two apart.
    const Row rows[] {
        { "Bypass", "Bypass", 0.0f, 0 },
        { "In", "In", 0.0f, 1 },
        { "Out", "Out", 0.0f, 1 },
        { "Threshold", "Threshold", -24.0f, 1 },
        { "Tail", "Tail", 100.0f, 1 },
        { "Reduction", "Reduction", -120.0f, 1 },
        { "Debleed", "Debleed", 50.0f, 1 },
        { "Hold", "Hold", 50.0f, 1 },
        { "Mode", "Mode", 0.0f, 0 },
        { "AdvancedPanelVisible", "Advanced Panel Visible", 0.0f, 0 },
        { "Mixing", "Mode", 1.0f, 0 },
        { "ScHpfFreq", "Sidechain HPF", 10.0f, 1 },
        { "ScLpfFreq", "Sidechain LPF", 20000.0f, 1 },
        { "ScTransientDesigner", "Sidechain Transient Designer", 100.0f, 1 },
    };
    for (const auto& row : rows)
    {
        auto& p = parameter (row.id);
        EXPECT_EQ (p.getName (100), row.name) << row.id;
        // getDefaultValue() is normalised and must be converted before it can be compared with the
        // table.
        EXPECT_FLOAT_EQ (p.convertFrom0to1 (p.getDefaultValue()), row.defaultValue) << row.id;
        EXPECT_EQ (p.getVersionHint(), row.versionHint) << row.id;
        EXPECT_EQ (p.isAutomatable(), std::string (row.id) != "AdvancedPanelVisible") << row.id;
    }
    // Label and text are separate: In has an empty label, yet its host text ends in dB.
    EXPECT_EQ (parameter ("Reduction").getLabel(), "dB");
    EXPECT_EQ (parameter ("Debleed").getLabel(), "%");
    EXPECT_EQ (parameter ("In").getLabel(), "");
}

TEST_F (ParameterLayout, TwoSegmentRangesPutTheCentreAtTheMiddle)
{
    auto& tail = parameter ("Tail");
    // Each half of the travel is a straight line of its own. A quarter gives 52.5, halfway from 5
    // to 100, and three quarters gives 550, halfway from 100 to 1000. The 2000 below lies past the
    // end and is held at 1.
    EXPECT_FLOAT_EQ (tail.convertFrom0to1 (0.5f), 100.0f);
    EXPECT_FLOAT_EQ (tail.convertFrom0to1 (0.25f), 52.5f);
    EXPECT_FLOAT_EQ (tail.convertFrom0to1 (0.75f), 550.0f);
    EXPECT_FLOAT_EQ (tail.convertTo0to1 (2000.0f), 1.0f);

    auto& hold = parameter ("Hold");
    EXPECT_FLOAT_EQ (hold.convertFrom0to1 (0.0f), 0.0f);
    EXPECT_FLOAT_EQ (hold.convertFrom0to1 (0.5f), 50.0f);
    EXPECT_FLOAT_EQ (hold.convertFrom0to1 (1.0f), 500.0f);
    EXPECT_FLOAT_EQ (parameter ("Debleed").convertTo0to1 (50.0f), 0.5f);
}

TEST_F (ParameterLayout, SkewedRangesSnapToWholeStepsAroundTheirCentre)
{
    // The middle of the travel is snapped to a step as well, so these checks allow for rounding.
    EXPECT_NEAR (parameter ("Reduction").convertFrom0to1 (0.5f), -50.0f, 0.5f);
    EXPECT_NEAR (parameter ("ScLpfFreq").convertFrom0to1 (0.5f), 2000.0f, 0.5f);
    EXPECT_NEAR (parameter ("ScHpfFreq").convertFrom0to1 (0.5f), 207.0f, 1.0f);
    EXPECT_FLOAT_EQ (snapped ("ScHpfFreq", 123.4f), 123.0f);
    EXPECT_FLOAT_EQ (snapped ("Reduction", -119.6f), -120.0f);
    EXPECT_FLOAT_EQ (snapped ("Reduction", -119.4f), -119.0f);
}

TEST_F (ParameterLayout, HostTextsPerParameter)
{
    EXPECT_EQ (textFor ("Threshold", -24.0f), "-24.00 dB");
    EXPECT_EQ (textFor ("In", -0.001f), "0.00 dB");
    EXPECT_EQ (textFor ("Tail", 100.0f), "100 ms");
    EXPECT_EQ (textFor ("ScLpfFreq", 20000.0f), "20000 Hz");
    EXPECT_EQ (textFor ("Debleed", 50.0f), "50%");
    EXPECT_EQ (textFor ("Reduction", -120.0f), "MAX");
    // Snapping decides the text: -119.6 becomes -120 and reads MAX, while -119.4 becomes -119 and
    // stays a number.
    EXPECT_EQ (textFor ("Reduction", snapped ("Reduction", -119.6f)), "MAX");
    EXPECT_EQ (textFor ("Reduction", snapped ("Reduction", -119.4f)), "-119.00 dB");
    EXPECT_EQ (textFor ("Reduction", -50.0f), "-50.00 dB");
    EXPECT_EQ (textFor ("Mixing", 1.0f), "MIXING");
    EXPECT_EQ (textFor ("Mixing", 0.0f), "LIVE");
    EXPECT_EQ (textFor ("Bypass", 1.0f), "On");
    EXPECT_EQ (textFor ("Mode", 2.0f), "Snare");
}

TEST_F (ParameterLayout, HostTextInputIsClampedToTheRange)
{
    // getValueForText returns a normalised value; converting it back shows the clamping in real
    // units, as when 12 dB ends at the Threshold maximum of 0.
    auto valueFor = [this] (const char* id, const char* text)
    {
        auto& p = parameter (id);
        return p.convertFrom0to1 (p.getValueForText (text));
    };
    EXPECT_FLOAT_EQ (valueFor ("Threshold", "-12 dB"), -12.0f);
    EXPECT_FLOAT_EQ (valueFor ("Threshold", "12 dB"), 0.0f);
    EXPECT_FLOAT_EQ (valueFor ("ScLpfFreq", "2.5 kHz"), 2500.0f);
    EXPECT_FLOAT_EQ (valueFor ("Reduction", "max"), -120.0f);
    EXPECT_FLOAT_EQ (valueFor ("Debleed", "150%"), 100.0f);
    EXPECT_FLOAT_EQ (valueFor ("Mixing", "LIVE"), 0.0f);
    EXPECT_FLOAT_EQ (valueFor ("Mixing", "mixing"), 1.0f);
    EXPECT_FLOAT_EQ (valueFor ("Bypass", "True"), 1.0f);
    // An unknown word counts as off.
    EXPECT_FLOAT_EQ (valueFor ("Bypass", "yes"), 0.0f);
}
} // namespace
