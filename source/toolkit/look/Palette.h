#pragma once

#include <juce_graphics/juce_graphics.h>

// The interface's colours, in one place: every control of the toolkit and every view of the window draws from
// these. Each colour has one name, after what it is used for; a translucent shade that is only a base colour at
// a lower alpha is made from its base where it is drawn, with that alpha named there.
namespace KorColours
{
inline const juce::Colour accent { 0xFFD368AC };         // the pink of selections, bars, carets and highlights
inline const juce::Colour accentHover { 0xFFDC91C2 };    // the pink lifted under the mouse
inline const juce::Colour modeButtonFill { 0xFF4F6C74 }; // a mode button that is not selected
inline const juce::Colour lightText { 0xFFF2F0E9 };      // light text of the buttons, and the dialogs' header
inline const juce::Colour nearBlack { 0xFF1C1C1C };      // dark and disabled text, outlines, veils, pressed rows
inline const juce::Colour flatFill { 0xFF2D2D2D };       // flat buttons, empty bars and text fields
inline const juce::Colour blendLow { 0xFF383838 };       // the blend style at rest, and scroll-bar tracks
inline const juce::Colour defaultFill { 0xFF4C4C4C };    // default buttons, dialogs, what flat buttons hover to
inline const juce::Colour white { 0xFFFFFFFF };
inline const juce::Colour black { 0xFF000000 };
inline const juce::Colour transparent { 0x00000000 };

inline const juce::Colour scrollThumb { 0x80FFFFFF };   // white at alpha 128
inline const juce::Colour textSelection { 0x42D368AC }; // the accent at alpha 66, behind selected text
inline const juce::Colour rowHover { 0xD98E8E8E };      // a browser row under the mouse

// The body of a raised panel, from its top edge to its bottom edge.
inline const juce::Colour panelFillTop { 0xDE0F0F12 };
inline const juce::Colour panelFillBottom { 0xD1030305 };

// The waveform display. Its threshold pink is one step bluer than the accent, and its input a shade off the slate.
inline const juce::Colour waveformBackground { 0xFF231F1F };
inline const juce::Colour waveformInput { 0xFF4F6B74 };
inline const juce::Colour waveformInputOutline { 0xFF1B1B1B };
inline const juce::Colour waveformThreshold { 0xFFD368AD }; // the band, its label and the border
inline const juce::Colour detectorLine { 0xFFCECDC9 };      // also the captions of the sidechain panel
} // namespace KorColours
