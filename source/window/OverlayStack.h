#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// The window's modal overlays (the dialog hosts), oldest first. While one is up, the newest covers the whole
// window, stands in front of every other child and holds the keyboard focus, which it takes back from any other
// control of the window. The overlays are not owned here: a dialog host deletes itself at the end of its
// fade-out, and only a closing window deletes the ones still up. Message thread only.
class OverlayStack : private juce::FocusChangeListener
{
public:
    explicit OverlayStack (juce::Component& window);
    ~OverlayStack() override;

    void push (juce::Component& overlay);

    // Takes the overlay off the stack, and with it every entry whose component has gone.
    void remove (juce::Component& overlay);

    bool hasOverlay() const { return overlayCount > 0; }
    juce::Component* getTop() const { return overlayTop.getComponent(); }

    // Gives the top overlay the whole window and brings it in front with the focus, unless the focus is already
    // inside it.
    void bringTopToFront();

    // For a closing window: removes and deletes every overlay still up, without fade and without result.
    void deleteAll();

    // The window tells the stack at once when the focus leaves it or enters it; any other move is heard a turn of
    // the message loop later. Either way, focus that leaves the top overlay is taken back (below).
    void keepFocusInTop (juce::Component* focused);

private:
    // The keyboard belongs to the top overlay: the focus that lands elsewhere in the window or on the overlay itself
    // (as the framework, the window having the system's focus again, hands it to whatever held it before, or to
    // the window's container) goes back to the control of the overlay that had it last, or to its first.
    void globalFocusChanged (juce::Component* focused) override;

    juce::Component& window;
    juce::Component::SafePointer<juce::Component> focusedInTop;
    std::vector<juce::Component::SafePointer<juce::Component>> overlayStack;
    juce::Component::SafePointer<juce::Component> overlayTop;
    int overlayCount = 0;
};
