/*
 * Holds the window's layout constants to literal pixel values, without opening a window. The
 * rectangles are built from one another, so a change to one width or gap can move its neighbours,
 * and these numbers show how far.
 */
#include "window/EditorLayout.h"

#include <gtest/gtest.h>

namespace L = EditorLayout;
namespace A = EditorLayout::advanced;

TEST (EditorLayout, HeaderRowIsBuiltFromTheRightAndThePresetDisplayFillsTheGap)
{
    EXPECT_EQ (L::bypass.x, 782);
    EXPECT_EQ (L::sidechainToggle.x, 736);
    EXPECT_EQ (L::slotB.x, 690);
    EXPECT_EQ (L::slotA.right(), L::slotB.x); // A and B are joined
    EXPECT_EQ (L::nextPreset.x, 610);
    EXPECT_EQ (L::presetDisplay.x, L::prevPreset.right());
    EXPECT_EQ (L::presetDisplay.right(), L::nextPreset.x);
    // 404 is what lies between the arrows: the display runs from 206 to 610.
    EXPECT_EQ (L::presetDisplay.w, 404);
}

TEST (EditorLayout, BypassDimLeavesTheHeaderFree)
{
    EXPECT_EQ (L::bypassDim.y, 64);
    EXPECT_EQ (L::bypassDim.bottom(), 416);
    EXPECT_EQ (L::bypassDim.w, 880);
}

TEST (EditorLayout, AdvancedPanelDerivedRectangles)
{
    EXPECT_EQ (A::pageButtonWidth, 39);
    EXPECT_EQ (A::pageButton (8).x, 392);
    EXPECT_EQ (A::pageButton (8).right(), 431);

    // Page 1: GRAPH under STR TRIM (column 4, row 1), Deb MIX under HF EXP (column 1, row 1), GRAPH SPD
    // under GRAPH, whose caption ends 2 px below the 344 px panel.
    const auto graph = A::graphButtonUnder (A::captionBelow (A::gridKnobAt (4, 1)));
    EXPECT_EQ (graph.x, 336);
    EXPECT_EQ (graph.y, 236);
    // Three columns to the left is 240 pixels, 80 a column.
    EXPECT_EQ (A::graphButtonUnder (A::captionBelow (A::gridKnobAt (1, 1))).x, 96);
    const auto speed = A::graphSpeedKnobUnder (graph);
    EXPECT_EQ (speed.y, 264);
    EXPECT_EQ (A::captionBelow (speed).bottom(), 346);

    EXPECT_EQ (A::clearButton.x, 108);
    EXPECT_EQ (A::learnButton.x, 200);
    EXPECT_EQ (A::statusLabel (0).x, 102);
    EXPECT_EQ (A::statusWidth, 256);
    EXPECT_EQ (A::statusLabel (3).y, 182);
    EXPECT_EQ (A::progressBar.x, 368);
    EXPECT_EQ (A::progressBar.y, 126);

    EXPECT_EQ (A::bandKnob (5).x, 366);
    EXPECT_EQ (A::bandKnob (6).y, 146);
    EXPECT_EQ (A::bandCaption (7).y, 205);
    EXPECT_EQ (A::bandCaption (7).x, 86);
}

TEST (EditorLayout, NewEngineKnobsCentreTheSecondRowUnderTheFirst)
{
    struct Expected
    {
        int index, knobX, knobY, captionX, captionY;
    };
    // Knobs sit 104 apart, the width of a caption, so captions touch without overlapping. The
    // second row has three knobs and starts 52 further right, half a column, which centres it
    // under four. Each caption starts 20 left of its knob and 65 below the knob's top. Indices 7
    // to 10 repeat the places of 0 to 3.
    const Expected table[] = {
        { 0, 36, 80, 16, 145 },   { 7, 36, 80, 16, 145 },    { 1, 140, 80, 120, 145 },  { 8, 140, 80, 120, 145 },
        { 2, 244, 80, 224, 145 }, { 9, 244, 80, 224, 145 },  { 3, 348, 80, 328, 145 },  { 10, 348, 80, 328, 145 },
        { 4, 88, 170, 68, 235 },  { 5, 192, 170, 172, 235 }, { 6, 296, 170, 276, 235 },
    };
    for (const auto& e : table)
    {
        SCOPED_TRACE (e.index);
        EXPECT_EQ (A::engineKnob (e.index).x, e.knobX);
        EXPECT_EQ (A::engineKnob (e.index).y, e.knobY);
        EXPECT_EQ (A::engineCaption (e.index).x, e.captionX);
        EXPECT_EQ (A::engineCaption (e.index).y, e.captionY);
        EXPECT_EQ (A::engineCaption (e.index).w, 104);
    }
}
