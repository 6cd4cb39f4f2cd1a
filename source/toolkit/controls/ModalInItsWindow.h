#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace KorUI
{
// A field or box that holds the framework's modal state for its own window only. Every plug-in window of one
// process shares the framework's modal state, and on Linux it shares one screen position as well: to the framework,
// two windows side by side lie on top of each other, and the one it holds in front takes the mouse events of both.
// A press brings its own window to the front, which sets that right; but while a component of another window is
// modal, the framework puts the modal one's window straight back in front, and the press acts there instead. So the
// window that comes to the front first closes what another window holds modal, as a press outside it would.
class ModalInItsWindow
{
public:
    virtual ~ModalInItsWindow() = default;

    // Closes at once, as a press outside it does, and leaves the framework's modal state.
    virtual void closeForAnotherWindow() = 0;

    // Closes every such component that is modal in a window other than the one whose top-level component is given.
    static void closeAllOutside (const juce::Component& topLevel);
};

// Follows the top-level component of a window as hosts move it onto and off the desktop, and closes what other
// windows hold modal whenever the user turns to this window: a press brings its top-level component to the front,
// or the keyboard focus arrives in it (a window switched to by keyboard). A window the host shows again on its own
// closes nothing. Message thread only.
class ModalInOtherWindowsCloser final : private juce::ComponentListener, private juce::FocusChangeListener
{
public:
    explicit ModalInOtherWindowsCloser (juce::Component& windowToWatch);
    ~ModalInOtherWindowsCloser() override;

    // Call from the window's parentHierarchyChanged.
    void windowMoved();

private:
    void follow (juce::Component* newTop);
    void componentBroughtToFront (juce::Component& front) override;
    void globalFocusChanged (juce::Component* focused) override;

    juce::Component& window;
    juce::Component::SafePointer<juce::Component> top;
};
} // namespace KorUI
