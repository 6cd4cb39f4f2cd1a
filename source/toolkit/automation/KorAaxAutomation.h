#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The host-automation gesture of AAX hosts: a Ctrl+Windows click on a control opens that parameter's automation,
// after the host has asked the editor which parameter lies under the click. The window's controls are our own
// components, which the framework cannot map by itself, so a transparent shield over the whole window claims a
// click only while that combination is held, finds the control under it and reports the parameter the control
// was tagged with. Outside the AAX wrapper nothing is made and nothing is tagged. Message thread only.
namespace korAaxAutomation
{
// The component property that holds a control's parameter index.
extern const juce::Identifier parameterPropertyId;

// 0 unless Ctrl and a Windows key are down, Shift is up and neither the right nor the middle mouse button is
// held; then 2 with Alt, else 1. Read from the keyboard and mouse as they are now.
int getGestureModifierState();

// Under the AAX wrapper: tags the control with the index of an automatable parameter, or clears its tag.
void tagParameterControl (juce::Component& control, juce::AudioProcessorValueTreeState& state,
                          const juce::String& parameterID);

// The framework's attachments, made and tagged in one step.
std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>
attachSlider (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID, juce::Slider& slider);
std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>
attachButton (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID, juce::Button& button);

// For a control that stands for different parameters in different places.
class ParameterHitTest
{
public:
    virtual ~ParameterHitTest() = default;
    virtual int getParameterIndexAt (juce::Point<int> positionInControl) = 0;
};

class Editor : public juce::AudioProcessorEditor
{
public:
    explicit Editor (juce::AudioProcessor& processor);
    ~Editor() override;

    int getControlParameterIndex (juce::Component& component) override;

    class GestureShield;

protected:
    GestureShield* getGestureShield() const noexcept { return shield.get(); }

private:
    std::unique_ptr<GestureShield> shield;
};

class Editor::GestureShield : public juce::Component, private juce::ComponentListener
{
public:
    explicit GestureShield (Editor& editorToCover);
    ~GestureShield() override;

    struct Found
    {
        bool found = false;
        int index = -1;
    };

    // Which parameter the control under a point (in the shield's coordinates) stands for.
    Found findParameterAt (juce::Point<int> position);
    int getRecordedIndex() const noexcept { return recordedIndex; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override { }
    void mouseUp (const juce::MouseEvent&) override { }
    void mouseDoubleClick (const juce::MouseEvent&) override { }
    bool hitTest (int x, int y) override;

private:
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void componentChildrenChanged (juce::Component&) override;
    int validated (int index) const;

    int recordedIndex = -1;
    Editor& owner;
    bool busy = false;
    bool restacking = false;
};
} // namespace korAaxAutomation
