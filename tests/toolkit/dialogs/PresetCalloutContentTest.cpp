/*
 * Exercises the preset browser shown in a callout: a list of folders and presets that ends in a
 * separator, a save row and a delete row. A test builds the full row list and passes it to make,
 * which wires the callbacks to a shared event log and the folder state to a shared map. Clicks
 * then go through a ControlDriver at points computed from the current scroll position. Closing a
 * folder changes both the row numbers and the scroll position, so those points have to be computed
 * anew unless a test wants the old one.
 */
#include "toolkit/dialogs/PresetCalloutContent.h"
#include "state/FactoryPresets.h"
#include "toolkit/ControlDriver.h"
#include "toolkit/look/UtilityLooks.h"
#include "window/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
using KorDialog::PresetCalloutContent;
using testing_toolkit::ControlDriver;

constexpr int rowHeight = PresetCalloutContent::rowHeight;
// The list is 8 narrower, with 4 on either side.
constexpr int browserWidth = 288;

// The rows the window builds: folders with their presets, then the separator and the two actions.
std::vector<PresetCalloutEntry> browserRows (const std::vector<std::pair<juce::String, int>>& folders,
                                             const juce::String& current = {})
{
    std::vector<PresetCalloutEntry> rows;
    for (const auto& [folder, count] : folders)
    {
        rows.push_back ({ PresetCalloutEntry::folder, folder, folder.toUpperCase(), false });
        for (int i = 1; i <= count; ++i)
        {
            // The folder is part of the id, because presets of different folders share their
            // titles here; current has to use the same form, such as "Factory/Preset 2".
            const auto id = folder + "/Preset " + juce::String (i);
            rows.push_back ({ PresetCalloutEntry::preset, id, "Preset " + juce::String (i), id == current });
        }
    }
    rows.push_back ({ PresetCalloutEntry::separator, {}, {}, false });
    rows.push_back ({ PresetCalloutEntry::saveAction, {}, {}, false });
    rows.push_back ({ PresetCalloutEntry::deleteAction, {}, {}, false });
    return rows;
}

// Equal but for the rounding of premultiplied pixels.
bool sameColour (juce::Colour a, juce::Colour b)
{
    // Allows a difference of 2 in each colour channel, since a translucent colour loses precision
    // when stored multiplied by its alpha. The alpha itself has to match exactly.
    return std::abs (a.getRed() - b.getRed()) <= 2 && std::abs (a.getGreen() - b.getGreen()) <= 2
           && std::abs (a.getBlue() - b.getBlue()) <= 2 && a.getAlpha() == b.getAlpha();
}

// Counts every row as shown, even those of closed folders, so make starts from the height of a
// fully opened list.
int shownRowsIn (const std::vector<PresetCalloutEntry>& rows) { return (int) rows.size(); }

// The map and the log belong to the fixture, so they outlive the contents that refer to them, and
// one content's closed folders carry over to the next.
class PresetBrowserTest : public testing::Test
{
protected:
    std::unique_ptr<PresetCalloutContent> make (std::vector<PresetCalloutEntry> rows, bool deleteEnabled = true)
    {
        // Has to be read before the rows are moved into the content below.
        const auto shown = shownRowsIn (rows);
        auto content = std::make_unique<PresetCalloutContent> (
            std::move (rows), [this] (const juce::String& id) { events.push_back ("load " + id); },
            [this] { events.push_back ("save"); }, [this] { events.push_back ("delete"); }, deleteEnabled, &expansion,
            [this] { events.push_back ("dismiss"); });
        content->setSize (browserWidth, PresetCalloutContent::heightForRows (shown));
        return content;
    }

    // Where a shown row appears in the content's own coordinates, given how far the list is scrolled.
    static juce::Point<float> rowCentre (PresetCalloutContent& content, int row)
    {
        // A row's position in the list minus the scroll offset gives its place on screen. The
        // result is not limited to the visible part, so a row scrolled out of view yields a point
        // outside the list.
        const auto viewY = content.getList().getViewport()->getViewPositionY();
        const int centreY = PresetCalloutContent::padding + row * rowHeight - viewY + rowHeight / 2;
        return { 100.0f, (float) centreY };
    }

    static int indexOfFolder (PresetCalloutContent& content, const juce::String& key)
    {
        // Searches the rows shown now, so the index is valid only until a folder opens or closes;
        // -1 means there is no such folder.
        const auto& rows = content.getShownRows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].kind == PresetCalloutEntry::folder && rows[i].key == key)
                return (int) i;
        return -1;
    }

    std::map<juce::String, bool> expansion;
    std::vector<juce::String> events;
};

TEST_F (PresetBrowserTest, FoldersCloseAndTheCalloutShrinksFromItsTopEdge)
{
    juce::Component window;
    window.setSize (880, 416);
    auto content = make (browserRows ({ { "Factory", 13 }, { "Kits", 13 }, { "User", 14 } }));
    // 3 folders, 40 presets and the 3 closing rows.
    EXPECT_EQ (content->getShownRows().size(), 46u);
    // The height stops at 12 rows plus 8 for the padding; the other 34 rows are reached by
    // scrolling.
    EXPECT_EQ (content->getHeight(), 12 * rowHeight + 8);

    TransparentCalloutLaf_Global calloutLook;
    // The box refers to the content without owning it, so it has to be destroyed first.
    auto box = std::make_unique<juce::CallOutBox> (*content, juce::Rectangle<int> (296, 20, browserWidth, 28), &window);
    box->setLookAndFeel (&calloutLook);
    ControlDriver driver (window);
    ASSERT_TRUE (driver.hasPeer());
    // Measured in the window, so it catches a move of the box as well as a move of the content
    // inside it.
    const auto listTopLeft = [&] { return window.getLocalPoint (&content->getList(), juce::Point<int>()); };
    const auto where = listTopLeft();
    EXPECT_TRUE (content->getList().getVerticalScrollBar().isVisible());

    // Each click leaves the folder it closed at the top of the view, as far as the list can scroll.
    const std::pair<const char*, int> clicks[] { { "Factory", 0 }, { "Kits", 1 }, { "User", 0 } };
    for (const auto& [folder, topRow] : clicks)
    {
        // Looked up anew for each click: Kits starts at row 14, but is at row 1 once Factory is
        // closed.
        const auto row = indexOfFolder (*content, folder);
        ASSERT_GE (row, 0) << folder;
        driver.click (window.getLocalPoint (content.get(), rowCentre (*content, row)));
        EXPECT_FALSE (expansion[folder]) << folder;
        // After Kits closes, 20 rows remain and the list can scroll to row 1. After User closes,
        // only 6 remain, they all fit, and the view returns to 0.
        EXPECT_EQ (content->getList().getViewport()->getViewPositionY(), topRow * rowHeight) << folder;
        EXPECT_EQ (listTopLeft(), where) << folder;
    }

    EXPECT_EQ (content->getShownRows().size(), 6u);
    EXPECT_EQ (content->getHeight(), 6 * rowHeight + 8);
    EXPECT_TRUE (box->getLocalBounds().contains (content->getBounds())) << "the box holds its border";
    // Lets messages already posted be handled, as one of them could still lay out the box again.
    testing_support::pumpMessages (20);
    EXPECT_EQ (listTopLeft(), where) << "still there after the framework has had its say";

    // The look must no longer be in use when it is destroyed at the end of the test.
    box->setLookAndFeel (nullptr);
    box.reset();

    // The window's map keeps them closed for the next opening; one opened again shows its presets.
    auto next = make (browserRows ({ { "Factory", 13 }, { "Kits", 13 }, { "User", 14 } }));
    EXPECT_EQ (next->getShownRows().size(), 6u);
    // Changing the map alone does not touch the rows; rebuildRows applies it, and the 13 presets
    // of Kits join the 6 rows.
    expansion["Kits"] = true;
    next->rebuildRows ({});
    EXPECT_EQ (next->getShownRows().size(), 19u);
}

TEST_F (PresetBrowserTest, OpensAtTheCurrentPresetWithOneRowAbove)
{
    // Row 29 is the 29th preset of the only folder.
    auto content = make (browserRows ({ { "Factory", 40 } }, "Factory/Preset 29"));
    content->resized();

    // Scrolled by 28 rows, row 29 is the second one in view. With 44 rows and 12 in view the list
    // could go as far as 32, so the end does not limit it.
    EXPECT_EQ (content->getList().getViewport()->getViewPositionY(), 28 * rowHeight);
    EXPECT_TRUE (content->getList().isRowSelected (29));
}

TEST_F (PresetBrowserTest, RowsActAndThenTheBrowserCloses)
{
    auto content = make (browserRows ({ { "Factory", 2 } }, "Factory/Preset 1"));
    ControlDriver driver (*content);

    // The rows are the folder at 0, two presets, the separator at 3, save at 4 and delete at 5.
    // Dismiss is only recorded here, so the content stays alive for the next click.
    driver.click (rowCentre (*content, 2));
    driver.click (rowCentre (*content, 4));
    driver.click (rowCentre (*content, 5));
    driver.click (rowCentre (*content, 3)); // the separator does nothing

    EXPECT_EQ (events, (std::vector<juce::String> { "load Factory/Preset 2", "dismiss", "save", "dismiss", "delete",
                                                    "dismiss" }));
}

// A click on a folder scrolls it to the top, so the later presses of a double- or triple-click land on whatever row
// moved under the pointer: here a preset of the next folder, and the delete row.
TEST_F (PresetBrowserTest, TheSecondPressOfADoubleClickOnAFolderLoadsAndDeletesNothing)
{
    // Folders to build, the one to double-click, and the events expected from a separate click at
    // that height afterwards.
    struct Case
    {
        std::vector<std::pair<juce::String, int>> folders;
        const char* clicked;
        std::vector<juce::String> rowThenUnderThePointer; // what a click of its own there does
    };
    // In the first case Kits is row 4; closed and scrolled to the top, it leaves row 8 under the
    // pointer, the third preset of User. In the second, User is row 11; 15 rows remain, the list
    // can scroll by only 3, and row 14, delete, ends up there.
    const Case cases[] {
        { { { "Factory", 3 }, { "Kits", 13 }, { "User", 14 } }, "Kits", { "load User/Preset 3", "dismiss" } },
        { { { "Factory", 10 }, { "User", 1 } }, "User", { "delete", "dismiss" } },
    };

    for (const auto& [folders, clicked, rowThenUnderThePointer] : cases)
    {
        SCOPED_TRACE (clicked);
        events.clear();
        // The map would otherwise carry the folder closed by the previous case into this one.
        expansion.clear();
        auto content = make (browserRows (folders));
        ControlDriver driver (*content);
        // Computed once and kept, because the later presses must hit the same point after the rows
        // have moved.
        const auto where = rowCentre (*content, indexOfFolder (*content, clicked));

        driver.doubleClick (where);
        EXPECT_EQ (events, std::vector<juce::String>());
        driver.click (where); // a third press of the same run
        EXPECT_EQ (events, std::vector<juce::String>());
        EXPECT_FALSE (expansion[clicked]) << "the first press closed it";

        // Further along the same row, out of the double-click's reach, a click acts on the row as it is.
        driver.click (where + juce::Point<float> (60.0f, 0.0f));
        EXPECT_EQ (events, rowThenUnderThePointer);
    }
}

TEST_F (PresetBrowserTest, ADisabledDeleteOnlyClosesAndShowsNoPressedRow)
{
    for (const auto enabled : { true, false })
    {
        SCOPED_TRACE (enabled ? "enabled" : "disabled");
        events.clear();
        // One folder and one preset put the delete row at 4.
        auto content = make (browserRows ({ { "Factory", 1 } }), enabled);
        ControlDriver driver (*content);
        driver.click (rowCentre (*content, 4));
        const std::vector<juce::String> expected
            = enabled ? std::vector<juce::String> { "delete", "dismiss" } : std::vector<juce::String> { "dismiss" };
        EXPECT_EQ (events, expected);

        // Starts out transparent, so only what the row paints can show.
        juce::Image row (juce::Image::ARGB, browserWidth - 8, rowHeight, true);
        {
            juce::Graphics g (row);
            // Painted as selected in both rounds, so the difference comes from deleteEnabled
            // alone.
            content->paintListBoxItem (4, g, row.getWidth(), rowHeight, true);
        }
        EXPECT_EQ (row.getPixelAt (row.getWidth() - 20, rowHeight / 2) == juce::Colour (0xFF1C1C1C), enabled);
    }
}

TEST_F (PresetBrowserTest, TheCurrentPresetKeepsItsDarkRowUnderTheMouse)
{
    auto content = make (browserRows ({ { "Factory", 3 } }, "Factory/Preset 2"));
    ControlDriver driver (*content);

    const auto rowFill = [&] (int rowIndex)
    {
        juce::Image row (juce::Image::ARGB, browserWidth - 8, rowHeight, true);
        juce::Graphics g (row);
        // Passes the list's real selection, as the list itself would when painting the row.
        content->paintListBoxItem (rowIndex, g, row.getWidth(), rowHeight, content->getList().isRowSelected (rowIndex));
        return row.getPixelAt (row.getWidth() - 20, rowHeight / 2); // right of any label
    };

    driver.move (rowCentre (*content, 1));
    EXPECT_EQ (content->getList().getHoverRow(), 1);
    // The translucent grey is the hover fill; row 3, neither hovered nor current, paints no
    // background.
    EXPECT_TRUE (sameColour (rowFill (1), juce::Colour (0xD98E8E8E)));
    EXPECT_EQ (rowFill (3).getAlpha(), 0);

    driver.move (rowCentre (*content, 2));
    EXPECT_EQ (content->getList().getHoverRow(), 2);
    // Row 2 is both hovered and current, and the fill of the current preset wins.
    EXPECT_TRUE (sameColour (rowFill (2), juce::Colour (0xFF1C1C1C)));
    EXPECT_EQ (rowFill (1).getAlpha(), 0);

    testing_toolkit::keepPicture (testing_toolkit::render (*content), "preset-browser");

    driver.leave();
    EXPECT_EQ (content->getList().getHoverRow(), -1);
}

TEST_F (PresetBrowserTest, AWheelTurnOverTheRowsScrollsAsFarAsInAPlainListBox)
{
    // A model that draws nothing, as only the number of rows matters for scrolling.
    struct BlankRows : juce::ListBoxModel
    {
        int getNumRows() override { return rows; }
        void paintListBoxItem (int, juce::Graphics&, int, int, bool) override { }
        int rows = 0;
    } model;

    for (const auto smooth : { false, true })
    {
        SCOPED_TRACE (smooth ? "smooth" : "notch");
        auto content = make (browserRows ({ { "Factory", 40 } }));
        // The same number of rows gives both lists the same scroll range.
        model.rows = (int) content->getShownRows().size();
        const auto where = rowCentre (*content, 3);
        {
            // The driver lives in a block of its own, so it is gone before the next one takes over
            // the other component.
            ControlDriver driver (*content);
            // A fraction of a wheel unit, about -0.195, sent once as a smooth and once as a
            // notched turn.
            driver.wheel (where, -50.0f / 256.0f, smooth);
        }

        // The same rows in the framework's own list box, the same size and at the same place.
        juce::Component holder;
        holder.setSize (content->getWidth(), content->getHeight());
        juce::ListBox plain ({}, &model);
        plain.setRowHeight (rowHeight);
        plain.getViewport()->setSingleStepSizes (20, rowHeight);
        holder.addAndMakeVisible (plain);
        plain.setBounds (content->getList().getBounds());
        {
            ControlDriver driver (holder);
            driver.wheel (where, -50.0f / 256.0f, smooth);
        }

        // Without this check the comparison would also pass if neither list had moved.
        EXPECT_GT (plain.getViewport()->getViewPositionY(), 0);
        EXPECT_EQ (content->getList().getViewport()->getViewPositionY(), plain.getViewport()->getViewPositionY());
    }
}

TEST_F (PresetBrowserTest, AFailedFactoryUpdateShowsANoticeAboveTheList)
{
    auto& failed = korvel::state::factoryPresetsUpdateFailed();
    // The flag is shared by the whole program, so its old value is kept and put back before
    // anything is checked.
    const auto before = failed.exchange (true);
    auto content = make (browserRows ({ { "Factory", 10 } }));
    content->resized();
    const auto height = content->getHeight();
    const auto innerHeight = height - 8;
    testing_toolkit::keepPicture (testing_toolkit::render (*content), "preset-browser-notice");
    failed = before;

    const auto& notice = content->getNotice();
    EXPECT_TRUE (notice.isVisible());
    EXPECT_GT (notice.getHeight(), 0);
    // The notice may take at most half of the inner height, so the list keeps the rest.
    EXPECT_LE (notice.getHeight(), innerHeight / 2);
    // The list starts below the notice and gives up exactly the notice's height, while the content
    // as a whole keeps its size.
    EXPECT_EQ (content->getList().getBounds(),
               juce::Rectangle<int> (4, 4 + notice.getHeight(), browserWidth - 8, innerHeight - notice.getHeight()));
    EXPECT_EQ (content->getHeight(), height);

    // Laying out again reads the flag anew, so the notice disappears and the list gets its full
    // area back.
    content->resized();
    EXPECT_FALSE (notice.isVisible());
    EXPECT_EQ (content->getList().getBounds(), juce::Rectangle<int> (4, 4, browserWidth - 8, innerHeight));
}
} // namespace
