#pragma once

#include <juce_graphics/juce_graphics.h>

// The interface's colours, in one place. Every control of the toolkit draws from these.
namespace KorColours
{
inline const juce::Colour accent { 0xFFD368AC };      // the pink of selections, bars and highlights
inline const juce::Colour accentHover { 0xFFDC91C2 }; // the pink lifted under the mouse
inline const juce::Colour slate { 0xFF4F6C74 };       // mode buttons at rest
inline const juce::Colour lightText { 0xFFF2F0E9 };
inline const juce::Colour darkText { 0xFF1C1C1C };
inline const juce::Colour nearBlack { 0xFF1C1C1C }; // veils and outlines
inline const juce::Colour track { 0xFF2D2D2D };     // flat buttons and empty bars
inline const juce::Colour blendLow { 0xFF383838 };
inline const juce::Colour mid { 0xFF4C4C4C }; // default buttons, dialogs, hovered flat buttons
inline const juce::Colour white { 0xFFFFFFFF };
} // namespace KorColours
