#pragma once

#include "toolkit/ControlDriver.h"
#include "toolkit/dialogs/Dialogs.h"

#include <vector>

namespace testing_toolkit
{
// A stand-in for the plug-in window: a white 880 by 416 component with an overlay stack that records what the
// dialogs push and remove, and a catcher under everything that must never be reached while a dialog is up.
class DialogTestWindow : public juce::Component, public korvel::ui::OverlayHost
{
public:
    DialogTestWindow()
    {
        addAndMakeVisible (behind);
        setSize (880, 416);
    }

    ~DialogTestWindow() override
    {
        for (auto* host : hosts())
            delete host;
    }

    void pushOverlay (juce::Component& overlay) override { pushed.push_back (&overlay); }
    void removeOverlay (juce::Component& overlay) override { removed.push_back (&overlay); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::white); }
    void resized() override { behind.setBounds (getLocalBounds()); }

    std::vector<KorDialog::EmbeddedDialogHost*> hosts() const
    {
        std::vector<KorDialog::EmbeddedDialogHost*> found;
        for (auto* child : getChildren())
            if (auto* host = dynamic_cast<KorDialog::EmbeddedDialogHost*> (child))
                found.push_back (host);
        return found;
    }

    template <typename Content>
    Content* topContent() const
    {
        const auto all = hosts();
        return all.empty() ? nullptr : dynamic_cast<Content*> (all.back()->getContent());
    }

    // Counts the presses that reach the window's own controls; draws nothing, so the window shows white.
    struct Catcher : juce::Component
    {
        void mouseDown (const juce::MouseEvent&) override { ++presses; }
        int presses = 0;
    };

    Catcher behind;
    std::vector<juce::Component*> pushed, removed;
};

// Moves the manual clock on and lets every host's fade take its step, as its timer would.
inline void advanceFades (DialogTestWindow& window, ManualClock& clock, int ms)
{
    clock.advance (ms);
    std::vector<juce::Component::SafePointer<KorDialog::EmbeddedDialogHost>> hosts;
    for (auto* host : window.hosts())
        hosts.emplace_back (host);
    for (auto& host : hosts)
        if (host != nullptr && host->isTimerRunning())
            host->timerCallback();
}
} // namespace testing_toolkit
