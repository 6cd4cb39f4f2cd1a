#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace KorUI
{
// Brings a window to the framework's front when the pointer is over it but the mouse events go to another window of
// the same process. On Linux every embedded plug-in window takes its screen position from one shared value, so to the
// framework two windows side by side lie on top of each other, and the one it holds in front takes the moves and the
// wheel of both. A press sets that right by bringing its own window to the front; the pointer's moves do not. This
// puts the window under the pointer in front of the others within the framework only: the system's windows and the
// keyboard focus are left as they are. While anything is modal nothing changes, as a field or box being used keeps
// its window in front and the next press decides. Message thread only.
class FrontUnderThePointer final : private juce::MouseListener
{
public:
    explicit FrontUnderThePointer (juce::Component& windowToWatch);
    ~FrontUnderThePointer() override;

private:
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void comeToTheFrontIfUnderThePointer (const juce::MouseEvent&);

    juce::Component& window;
};
} // namespace KorUI
