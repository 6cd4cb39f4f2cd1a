#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>

// Where every control of the window sits, in whole pixels relative to its parent. The window is fixed at
// 880 by 416; nothing here scales. The few rectangles that are derived from others are computed by small
// functions, so that the rule that places them is written once.
namespace EditorLayout
{
struct Box
{
    int x = 0, y = 0, w = 0, h = 0;

    constexpr int right() const { return x + w; }
    constexpr int bottom() const { return y + h; }
    juce::Rectangle<int> toRectangle() const { return { x, y, w, h }; }
};

constexpr int windowWidth = 880;
constexpr int windowHeight = 416;
constexpr int headerHeight = 64;

// Header row, built from the right: "BYP" 48 px from the right edge, 12 px gaps between ">", "A|B", "+" and
// "BYP", "A" joined to "B", and the preset display filling the space between "<" and ">".
constexpr int headerTop = 15;
constexpr int headerButtonSize = 34;
constexpr int headerGap = 12;
constexpr Box prevPreset { 172, headerTop, headerButtonSize, headerButtonSize };
constexpr Box bypass { windowWidth - 98, headerTop, 50, headerButtonSize };
constexpr Box sidechainToggle { bypass.x - headerButtonSize - headerGap, headerTop, headerButtonSize,
                                headerButtonSize };
constexpr Box slotB { sidechainToggle.x - headerButtonSize - headerGap, headerTop, headerButtonSize, headerButtonSize };
constexpr Box slotA { slotB.x - headerButtonSize, headerTop, headerButtonSize, headerButtonSize };
constexpr Box nextPreset { slotA.x - headerButtonSize - headerGap, headerTop, headerButtonSize, headerButtonSize };
constexpr Box presetDisplay { prevPreset.right(), headerTop, nextPreset.x - prevPreset.right(), headerButtonSize };

// Main area.
constexpr Box reductionKnob { 56, 224, 128, 128 };
constexpr Box tailKnob { 216, 224, 128, 128 };
constexpr Box smallKnob (int i) { return { 48 + 80 * i, 112, 64, 64 }; } // In, Debleed, Hold, Out
constexpr Box thresholdThumb { 392, 144, 32, 240 };
constexpr Box modeButton (int i) { return { 456 + 64 * i, 112, 64, 32 }; }
constexpr Box waveform { 432, 144, 304, 224 };

// Panels and the header's menu hit box.
constexpr Box menuHitbox { 32, 0, 128, 64 };
constexpr Box wholeWindow { 0, 0, windowWidth, windowHeight };
constexpr Box menuPanel { 8, 72, 240, 288 };
constexpr Box sidechainPanel { 744, 72, 128, 336 };
constexpr Box advancedPanel { 216, 84, 448, 344 };
constexpr Box bypassDim { 0, headerHeight, windowWidth, std::max (windowHeight - headerHeight, 0) };

// Inside the menu panel.
constexpr Box manualButton { 56, 152, 128, 32 };
constexpr Box websiteButton { 56, 192, 128, 32 };
constexpr Box shortcutsButton { 56, 232, 128, 32 };

// Inside the sidechain panel, top to bottom: engine button, low-pass, transient designer, high-pass, version.
constexpr Box mixingButton { 16, 8, 96, 32 };
constexpr Box scLpfKnob { 32, 48, 64, 64 };
constexpr Box scTransientKnob { 32, 136, 64, 64 };
constexpr Box scHpfKnob { 32, 224, 64, 64 };
constexpr Box captionUnder (Box knob) { return { knob.x, knob.y + 66, 64, 16 }; }
constexpr Box versionLabel { 8, 312, 112, 16 };

// Inside the advanced panel.
namespace advanced
{
constexpr int width = advancedPanel.w;

constexpr int pageButtonWidth = (width - 96) / 9;
constexpr Box pageButton (int k) { return { 16 + k * (pageButtonWidth + 8), 10, pageButtonWidth, 28 }; }

// The knob-and-caption grid of pages 0 to 2: 64 px knobs, columns 80 px apart, rows 104 px apart, each
// caption 16 px high and 2 px below its knob.
constexpr int gridLeft = 16, gridTop = 48, gridKnob = 64, gridColumnGap = 16, gridRowGap = 24;
constexpr int captionHeight = 16, captionGap = 2;
constexpr Box gridKnobAt (int column, int row)
{
    return { gridLeft + column * (gridKnob + gridColumnGap), gridTop + row * (gridRowGap + captionHeight + gridKnob),
             gridKnob, gridKnob };
}
constexpr Box captionBelow (Box knob) { return { knob.x, knob.bottom() + captionGap, knob.w, captionHeight }; }

constexpr Box shellButton { 96, 66, 112, 28 };

// Page 1: GRAPH under STR TRIM, Deb MIX under HF EXP, GRAPH SPD under GRAPH. The GRAPH SPD caption ends
// 2 px below the panel and is clipped there.
constexpr Box graphButtonUnder (Box caption) { return { caption.x, caption.bottom() + 2, 64, 24 }; }
constexpr Box graphSpeedKnobUnder (Box graph) { return { graph.x, graph.bottom() + 4, 64, 64 }; }

// Page 3: the learn row, the INFLUENCE knob, the status column and the progress bar.
constexpr Box startButton { 16, 54, 82, 28 };
constexpr Box clearButton { startButton.right() + 10, 54, 82, 28 };
constexpr Box learnButton { clearButton.right() + 10, 54, 116, 28 };
constexpr Box influenceKnob { 16, 96, 64, 64 };
constexpr int statusLeft = influenceKnob.right() + 22;
constexpr int progressLeft = width - 80;
constexpr int statusWidth = std::max (progressLeft - statusLeft - 10, 100);
constexpr Box statusLabel (int i) { return { statusLeft, 98 + i * 28, statusWidth, 20 }; }
constexpr Box progressBar { progressLeft, statusLabel (1).y, 64, 32 };

// Pages 4 to 6: 58 px band knobs, six in the first row and the rest below.
constexpr int bandsPerRow = 6;
constexpr Box bandKnob (int i) { return { 16 + 70 * (i % bandsPerRow), i < bandsPerRow ? 48 : 146, 58, 58 }; }
constexpr Box bandCaption (int i) { return { 16 + 70 * (i % bandsPerRow), i < bandsPerRow ? 107 : 205, 58, 16 }; }

// Pages 7 and 8: the NEW engine. Four columns across the panel; the three knobs of page 7's second row
// sit centred under the four of the first.
constexpr int engineArea = width - 32;
constexpr int engineColumn = engineArea / 4;
constexpr int engineInset = (engineColumn - 64) / 2;
constexpr int engineRowShift = engineArea / 8;
constexpr int engineRow (int i) { return i < 7 ? i / 4 : 0; }
constexpr int engineLeft (int i)
{
    const auto column = i < 7 ? i % 4 : i - 7;
    return 16 + engineColumn * column + (engineRow (i) == 1 ? engineRowShift : 0);
}
constexpr Box engineKnob (int i) { return { engineLeft (i) + engineInset, 80 + 90 * engineRow (i), 64, 64 }; }
constexpr Box engineCaption (int i) { return { engineLeft (i), 145 + 90 * engineRow (i), engineColumn, 20 }; }

constexpr Box newEngineButton { 16, 46, 128, 28 };
constexpr Box snarePlusButton { (width - 120) / 2, 46, 120, 28 };
constexpr Box resetNewButton { width - 144, 46, 128, 28 };
constexpr Box newReadout { 16, 260, width - 32, 22 };
constexpr Box newNote { 16, 285, width - 32, 52 };
constexpr Box resetBodyButton { (width - 128) / 2, 46, 128, 28 };
constexpr Box bodyNote { 16, 230, width - 32, 100 };
} // namespace advanced
} // namespace EditorLayout
