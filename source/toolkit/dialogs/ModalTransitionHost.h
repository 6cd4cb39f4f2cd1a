#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace korvel::ui
{
// A full-window layer that holds one dialog content, dims what lies behind it and fades both in and out over
// 250 ms. With several hosts open in one parent, exactly one paints the backdrop, and the role passes from host
// to host at the level already on screen, so opening one dialog from another never makes the dimming flicker.
// Message thread only.
class ModalTransitionHost : public juce::Component, public juce::Timer
{
public:
    static constexpr float backdropOpacity = 0.55f;

    // Without content the host is an empty dimmer.
    explicit ModalTransitionHost (std::unique_ptr<juce::Component> content);
    ~ModalTransitionHost() override;

    void animateIn();

    // Fades out, then runs onClosed once. A host closes once: a second call is ignored.
    void animateOut (std::function<void()> whenClosed);

    bool isClosing() const noexcept { return closing; }
    bool ownsBackdrop() const noexcept { return backdropOwner; }
    float getDim() const noexcept { return dim; }
    juce::Component* getContent() const noexcept { return content.get(); }

    void paint (juce::Graphics& g) override;
    void timerCallback() override;

private:
    void stampAndRun();
    void takeBackdropFrom (ModalTransitionHost& other);

    std::unique_ptr<juce::Component> content;
    std::function<void()> onClosed;
    double animationStart = 0.0;
    float closingStartAlpha = 0.0f;
    float dimStart = 0.0f;
    float dim = 0.0f;
    bool closing = false;
    bool backdropOwner = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModalTransitionHost)
};
} // namespace korvel::ui
