/*
 * Checks the files built into the binary: their order, names and sizes, and the lookups by
 * resource name and by file name. The factory presets among them are then parsed and sanitised
 * against a real processor's parameters, to show that each loads with its values unchanged.
 */
#include "state/EmbeddedResources.h"
#include "BinaryData.h"
#include "StateTestSupport.h"
#include "state/StateGuards.h"

namespace
{
using namespace korvel::state;

TEST (EmbeddedResources, TheTableHoldsTwentyResourcesInItsOrder)
{
    // One expected entry: the resource name, the original file name and the exact size.
    struct Row
    {
        const char* resource;
        const char* file;
        int bytes; // 0 where the size is the artwork's own
    };

    const Row rows[] = {
        { "Default_kor", "Default.kor", 600 },
        { "Kick_Natural_Decay_kor", "Kick Natural Decay.kor", 652 },
        { "Kick_Starting_Point_kor", "Kick Starting Point.kor", 614 },
        { "Kick_Super_Tight_kor", "Kick Super Tight.kor", 652 },
        { "Snare_Natural_Decay_kor", "Snare Natural Decay.kor", 645 },
        { "Snare_Starting_Point_kor", "Snare Starting Point.kor", 614 },
        { "Snare_Super_Tight_kor", "Snare Super Tight.kor", 652 },
        { "Toms_Natural_Decay_kor", "Toms Natural Decay.kor", 639 },
        { "Toms_Starting_Point_kor", "Toms Starting Point.kor", 614 },
        { "Toms_Super_Tight_kor", "Toms Super Tight.kor", 640 },
        { "MURL_GRID_png", "MURL GRID.png", 0 },
        { "MURL_BGA_png", "MURL_BGA.png", 0 },
        { "MURL_KNOB_BLUE_png", "MURL_KNOB_BLUE.png", 0 },
        { "MURL_KNOB_PINK_png", "MURL_KNOB_PINK.png", 0 },
        { "MURL_KNOB_WHITE_png", "MURL_KNOB_WHITE.png", 0 },
        { "MURL_SLIDER_WHITE_png", "MURL_SLIDER_WHITE.png", 0 },
        { "JostBlack_ttf", "JostBlack.ttf", 61692 },
        { "MontserratBold_ttf", "MontserratBold.ttf", 335788 },
        { "MontserratLight_ttf", "MontserratLight.ttf", 330888 },
        { "MontserratMedium_ttf", "MontserratMedium.ttf", 330872 },
    };

    // The loop below indexes 20 entries, so a wrong count has to stop the test first.
    ASSERT_EQ (BinaryData::namedResourceListSize, 20);

    for (int i = 0; i < 20; ++i)
    {
        EXPECT_STREQ (BinaryData::namedResourceList[i], rows[i].resource);
        EXPECT_STREQ (BinaryData::originalFilenames[i], rows[i].file);
        // The resource name follows from the file name, with spaces and dots turned into
        // underscores: "MURL GRID.png" becomes MURL_GRID_png.
        EXPECT_EQ (resourceNameForFile (rows[i].file), rows[i].resource);

        const auto bytes = findResource (rows[i].resource);
        EXPECT_FALSE (bytes.isEmpty()) << rows[i].resource;
        // Artwork may change size freely but must not be empty.
        if (rows[i].bytes > 0)
        {
            EXPECT_EQ (bytes.size, rows[i].bytes) << rows[i].resource;
        }
        // Lookup by file name ignores case. Equal pointers show that both lookups reach the same
        // embedded bytes.
        EXPECT_EQ (findResourceByFileName (juce::String (rows[i].file).toUpperCase()).data, bytes.data);
    }
}

TEST (EmbeddedResources, LookupIsByResourceNameOnly)
{
    // Starting from -1 shows that a failed lookup sets the size to 0 itself.
    int size = -1;
    EXPECT_EQ (BinaryData::getNamedResource ("Default.kor", size), nullptr);
    EXPECT_EQ (size, 0);
    EXPECT_EQ (BinaryData::getNamedResource (nullptr, size), nullptr);
    EXPECT_EQ (BinaryData::getNamedResource ("", size), nullptr);
    EXPECT_TRUE (findResourceByFileName ("Nowhere.kor").isEmpty());
    // A name may not begin with a digit, so an underscore goes in front; the space, hyphen and dot
    // become underscores too.
    EXPECT_EQ (resourceNameForFile ("9 lives-v2.kor"), "_9_lives_v2_kor");
}

// The processor is here for its parameter tree, which supplies the ids and ranges that the presets
// are checked against.
class FactoryPresetTexts : public ::testing::Test
{
protected:
    state_testing::TemporaryAppData appData;
    MURLAPAudioProcessor processor;
};

TEST_F (FactoryPresetTexts, EachIsValidAndLoadsWithoutAnyValueChanged)
{
    // The first ten entries of the table are the presets.
    for (int i = 0; i < 10; ++i)
    {
        const auto bytes = findResource (BinaryData::namedResourceList[i]);
        const auto text = juce::String::fromUTF8 (bytes.data, bytes.size);
        auto xml = juce::parseXML (text);
        // The XML is dereferenced next, so a failed parse has to end the test.
        ASSERT_NE (xml, nullptr) << BinaryData::namedResourceList[i];
        EXPECT_TRUE (isValidStateXml (*xml, processor.apvts, {})) << BinaryData::namedResourceList[i];
        EXPECT_EQ (xml->getNumChildElements(), 14);

        // The tree is a separate copy. Sanitising may alter it while the XML keeps the written
        // values, so comparing the two reveals a value that was clamped or snapped.
        auto tree = juce::ValueTree::fromXml (*xml);
        ASSERT_TRUE (sanitiseStateTree (tree, processor.apvts, {}));

        for (auto* param : xml->getChildIterator())
        {
            const auto id = param->getStringAttribute ("id");
            // The ranges work in single precision, as the texts' values were written from.
            EXPECT_EQ ((float) tree.getChildWithProperty ("id", id)["value"],
                       (float) param->getDoubleAttribute ("value"))
                << BinaryData::namedResourceList[i] << " " << id;
        }
    }
}
} // namespace
