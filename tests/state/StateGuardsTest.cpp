/*
 * Checks the guards between stored state and the processor's parameters: a strict number parser, a
 * validator that only answers yes or no, a sanitiser that rewrites a tree in place, and the
 * removal of learn profiles. The parser and learn-profile tests need no processor; the others
 * share a fixture whose live processor supplies the ids, ranges and defaults. Test XML is written
 * as text and parsed afresh for each call, so no case sees another's changes.
 */
#include "state/StateGuards.h"
#include "StateTestSupport.h"
#include "state/StoredXml.h"

namespace
{
using namespace korvel::state;

TEST (StateGuards, StrictNumbersAreWholeFiniteDecimals)
{
    const std::pair<const char*, double> accepted[]
        = { { "5", 5.0 },      { "-5", -5.0 },      { "+.5", 0.5 }, { "5.", 5.0 },
            { "1e3", 1000.0 }, { "1.5E-2", 0.015 }, { " 7 ", 7.0 } };

    for (auto [text, expected] : accepted)
    {
        // No row expects -1, so a parser that returned true without writing its result would fail
        // the comparison.
        double value = -1.0;
        EXPECT_TRUE (parseStrictNumber (text, value)) << text;
        EXPECT_DOUBLE_EQ (value, expected) << text;
    }

    // "1e999" has the right form but overflows a double, and "1 5" shows that blanks are accepted
    // around a number, not inside it.
    for (const auto* text : { "", ".", "-", "1e", "1e+", "0x10", "1,5", "1 5", "inf", "nan", "1e999", "--1", "1.2.3" })
    {
        double value = 42.0;
        EXPECT_FALSE (parseStrictNumber (text, value)) << text;
        EXPECT_EQ (value, 42.0) << text;
    }
}

class StateGuardsWithParameters : public ::testing::Test
{
protected:
    // Text that does not parse gives false too, so a case expecting false must be well-formed XML
    // to reach the validator at all.
    bool valid (const juce::String& xmlText, const juce::StringArray& excluded = {})
    {
        auto xml = juce::parseXML (xmlText);
        return xml != nullptr && isValidStateXml (*xml, processor.apvts, excluded);
    }

    juce::ValueTree treeOf (const juce::String& xmlText) { return juce::ValueTree::fromXml (xmlText); }

    // Matches on the id alone, whatever the element's type, so PARAM and param children both
    // count, in tree order.
    juce::StringArray valuesOf (const juce::ValueTree& tree, const juce::String& id)
    {
        juce::StringArray values;

        for (const auto& child : tree)
            if (child.getProperty (idProperty).toString() == id)
                values.add (child.getProperty (valueProperty).toString());

        return values;
    }

    // Declared before the processor, so it is built first and destroyed last.
    state_testing::TemporaryAppData appData;
    MURLAPAudioProcessor processor;
};

TEST_F (StateGuardsWithParameters, ValidatorAcceptsOnlyWellFormedParameterStates)
{
    struct Case
    {
        const char* what;
        const char* xml;
        bool expected;
    };

    // Root and element names match in any letter case, ids only exactly. Repeats are compared as
    // numbers: "1" and "1.0" agree, 1 and 2 do not.
    const Case cases[] = {
        { "a plain state", R"(<MURLParams><PARAM id="Tail" value="120"/></MURLParams>)", true },
        { "the root in another letter case", R"(<murlparams><PARAM id="Tail" value="120"/></murlparams>)", true },
        { "a lower-case param element", R"(<MURLParams><param id="Tail" value="120"/></MURLParams>)", true },
        { "the same value twice",
          R"(<MURLParams><PARAM id="Mode" value="1"/><PARAM id="Mode" value="1.0"/></MURLParams>)", true },
        { "two different values",
          R"(<MURLParams><PARAM id="Mode" value="1"/><PARAM id="Mode" value="2"/></MURLParams>)", false },
        { "a foreign root", R"(<Other><PARAM id="Tail" value="120"/></Other>)", false },
        { "a param with a child", R"(<MURLParams><PARAM id="Tail" value="120"><x/></PARAM></MURLParams>)", false },
        { "a param with text", R"(<MURLParams><PARAM id="Tail" value="120">t</PARAM></MURLParams>)", false },
        { "a param without value", R"(<MURLParams><PARAM id="Tail"/></MURLParams>)", false },
        { "an unknown parameter", R"(<MURLParams><PARAM id="Nope" value="1"/></MURLParams>)", false },
        { "an id in another letter case", R"(<MURLParams><PARAM id="tail" value="1"/></MURLParams>)", false },
        { "a value that is no number", R"(<MURLParams><PARAM id="Tail" value="0x10"/></MURLParams>)", false },
        { "text under the root", R"(<MURLParams>junk<PARAM id="Tail" value="1"/></MURLParams>)", false },
        { "a learn profile", R"(<MURLParams><LEARN_PROFILE a="1"/></MURLParams>)", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (valid (c.xml), c.expected) << c.what;

    // The exclusion list also covers element names: a listed element passes with unknown content
    // inside.
    EXPECT_TRUE (valid (R"(<MURLParams><LEARN_PROFILE><anything/></LEARN_PROFILE></MURLParams>)", { "LEARN_PROFILE" }));
}

TEST_F (StateGuardsWithParameters, SanitiserCompletesClampsAndSnaps)
{
    auto tree = treeOf (R"(<MURLParams>
        <PARAM id="Tail" value="9999"/><PARAM id="Tail" value="50"/>
        <PARAM id="Mode" value="1.4"/><PARAM id="Nope" value="1"/><param id="Hold" value="3"/>
        </MURLParams>)");

    ASSERT_TRUE (sanitiseStateTree (tree, processor.apvts, {}));

    // The range of Tail ends at 5000 ms; the repeat of an id goes; Mode snaps to a whole choice.
    const auto& tailRange = processor.apvts.getParameter ("Tail")->getNormalisableRange();
    ASSERT_EQ (valuesOf (tree, "Tail").size(), 1);
    // The first of two repeats wins: 9999 is clamped to the range's end, whereas keeping the
    // second would give 50.
    EXPECT_DOUBLE_EQ (valuesOf (tree, "Tail")[0].getDoubleValue(), (double) tailRange.end);
    ASSERT_EQ (valuesOf (tree, "Mode").size(), 1);
    EXPECT_DOUBLE_EQ (valuesOf (tree, "Mode")[0].getDoubleValue(), 1.0);
    EXPECT_TRUE (valuesOf (tree, "Nope").isEmpty());

    // The lower-case element stays as an unrelated child, and Hold comes back once at its default.
    EXPECT_TRUE (tree.getChildWithName ("param").isValid());
    EXPECT_EQ (valuesOf (tree, "Hold").size(), 2);
    // Index 0 is the untouched lower-case element with 3; the completed PARAM is appended after
    // it.
    EXPECT_DOUBLE_EQ (valuesOf (tree, "Hold")[1].getDoubleValue(),
                      defaultRealValue (*processor.apvts.getParameter ("Hold")));

    for (auto* p : processor.getParameters())
    {
        const auto id = dynamic_cast<juce::RangedAudioParameter&> (*p).getParameterID();

        // Hold was counted above: its two entries would fail the check for exactly one.
        if (id != "Hold")
        {
            EXPECT_EQ (valuesOf (tree, id).size(), 1) << id;
        }
    }
}

TEST_F (StateGuardsWithParameters, SanitiserSkipsBypassAndFailsWithoutTouchingTheTree)
{
    auto tree = treeOf (R"(<MURLParams><PARAM id="Bypass" value="1"/></MURLParams>)");
    ASSERT_TRUE (sanitiseStateTree (tree, processor.apvts, { "Bypass" }));
    EXPECT_TRUE (valuesOf (tree, "Bypass").isEmpty());
    // An excluded parameter is removed and not filled in again, which leaves one child for each of
    // the others.
    EXPECT_EQ (tree.getNumChildren(), (int) processor.getParameters().size() - 1);

    // The bad value comes last, and comparing the whole text shows whether anything was changed
    // before it was found.
    auto bad = treeOf (R"(<MURLParams><PARAM id="Tail" value="20"/><PARAM id="Hold" value="abc"/></MURLParams>)");
    const auto before = bad.toXmlString();
    EXPECT_FALSE (sanitiseStateTree (bad, processor.apvts, {}));
    EXPECT_EQ (bad.toXmlString(), before);

    // Unlike the validator, the sanitiser needs the root's exact letter case.
    auto wrongType = treeOf (R"(<murlparams/>)");
    EXPECT_FALSE (sanitiseStateTree (wrongType, processor.apvts, {}));
}

TEST (StateGuards, LearnProfilesGoAtAnyDepth)
{
    // One profile sits directly under the root and one a level down beside Y, which must survive
    // along with its parent.
    auto tree = juce::ValueTree::fromXml (R"(<MURLParams><LEARN_PROFILE/><X><LEARN_PROFILE/><Y/></X></MURLParams>)");
    stripLearnProfiles (tree);
    EXPECT_EQ (tree.toXmlString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               "<MURLParams><X><Y/></X></MURLParams>");
}
} // namespace
