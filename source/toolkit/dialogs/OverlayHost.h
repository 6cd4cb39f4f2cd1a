#pragma once

namespace juce
{
class Component;
}

namespace korvel::ui
{
// What a dialog needs of the window it opens in: a stack of full-window overlays that keeps the newest one in
// front, at the window's size and with the keyboard focus. The window implements it; a dialog opened in any
// other parent simply goes without. Message thread only.
class OverlayHost
{
public:
    virtual ~OverlayHost() = default;

    // Called after the overlay has been added to the window as a child.
    virtual void pushOverlay (juce::Component& overlay) = 0;

    // Called before the overlay is removed from the window and deleted.
    virtual void removeOverlay (juce::Component& overlay) = 0;
};
} // namespace korvel::ui
