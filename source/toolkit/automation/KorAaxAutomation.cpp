/*
 * Carries a parameter index from a control to the host. Tagging stores the index as a component
 * property; the shield's hitTest claims a click only when a search finds a control under it,
 * mouseDown searches again and records the index, and getControlParameterIndex hands the record
 * out when asked about the shield. The search and the restacking each set a flag, because both
 * cause calls back into the shield.
 */
#include "toolkit/automation/KorAaxAutomation.h"

#include "platform/ModifierKeys.h"

namespace korAaxAutomation
{
const juce::Identifier parameterPropertyId { "korAaxAutomationParameter" };

namespace
{
bool underAax (const juce::AudioProcessor& processor)
{
    return processor.wrapperType == juce::AudioProcessor::wrapperType_AAX;
}

bool isInsideTextEditor (juce::Component* component, const juce::Component& editor)
{
    // The component hit may be a child inside the text field, so its parents are checked too, up
    // to but not including the window.
    for (auto* c = component; c != nullptr && c != &editor; c = c->getParentComponent())
        if (dynamic_cast<juce::TextEditor*> (c) != nullptr)
            return true;

    return false;
}
} // namespace

int getGestureModifierState()
{
    const auto keys = korvel::platform::heldModifierKeys();

    if (!keys.ctrl || !keys.windows || keys.shift || keys.rightButton || keys.middleButton)
        return 0;

    return keys.alt ? 2 : 1;
}

void tagParameterControl (juce::Component& control, juce::AudioProcessorValueTreeState& state,
                          const juce::String& parameterID)
{
    if (!underAax (state.processor))
        return;

    // Cleared first, so that a control attached anew to a missing or non-automatable parameter
    // does not keep its earlier index.
    control.getProperties().remove (parameterPropertyId);

    if (auto* parameter = state.getParameter (parameterID); parameter != nullptr && parameter->isAutomatable())
        control.getProperties().set (parameterPropertyId, parameter->getParameterIndex());
}

std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>
attachSlider (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID, juce::Slider& slider)
{
    auto attachment
        = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, parameterID, slider);
    tagParameterControl (slider, state, parameterID);
    return attachment;
}

std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>
attachButton (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID, juce::Button& button)
{
    auto attachment
        = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, parameterID, button);
    tagParameterControl (button, state, parameterID);
    return attachment;
}

Editor::Editor (juce::AudioProcessor& processorToEdit)
    : juce::AudioProcessorEditor (processorToEdit)
{
    if (underAax (processorToEdit))
        shield = std::make_unique<GestureShield> (*this);
}

Editor::~Editor() { shield.reset(); }

int Editor::getControlParameterIndex (juce::Component& component)
{
    // An ordinary control gives -1 here even when it is tagged, because the index is reported
    // through the shield alone.
    return shield != nullptr && &component == shield.get() ? shield->getRecordedIndex() : -1;
}

Editor::GestureShield::GestureShield (Editor& editorToCover)
    : owner (editorToCover)
{
    // It claims clicks for itself alone, never takes the keyboard focus and is no control for a screen reader.
    setInterceptsMouseClicks (true, false);
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    setAccessible (false);

    setVisible (true);
    owner.addChildComponent (this);
    toFront (false);
    setBounds (owner.getLocalBounds());
    // Registered last, so the shield's own arrival and move to the front do not call
    // componentChildrenChanged.
    owner.addComponentListener (this);
}

Editor::GestureShield::~GestureShield() { owner.removeComponentListener (this); }

bool Editor::GestureShield::hitTest (int x, int y)
{
    // The search in findParameterAt asks this hit test again; busy makes it answer false then, or
    // the search would find only the shield. Without the keys or the left button the answer is
    // false too, and the controls beneath get their mouse events as usual.
    if (busy || !korvel::platform::heldModifierKeys().leftButton || getGestureModifierState() == 0)
        return false;

    // An open text field or dialog is modal: the gesture must not reach past it.
    if (juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0)
        return false;

    // A control whose index fails validation still counts as found: the click is claimed and -1
    // recorded, so the gesture does not operate the control.
    return findParameterAt ({ x, y }).found;
}

void Editor::GestureShield::mouseDown (const juce::MouseEvent& event)
{
    // Reset before the checks, so that a refused press cannot report the index of an earlier one.
    recordedIndex = -1;

    if (getGestureModifierState() == 0)
        return;

    const auto& mods = event.mods;
    if (!mods.isLeftButtonDown() || mods.isRightButtonDown() || mods.isMiddleButtonDown())
        return;

    const auto result = findParameterAt (event.getPosition());
    recordedIndex = result.found ? result.index : -1;
}

Editor::GestureShield::Found Editor::GestureShield::findParameterAt (juce::Point<int> position)
{
    // While searching, the shield's own hit test must let the point through to what lies beneath it.
    const juce::ScopedValueSetter<bool> searching { busy, true };

    const auto inEditor = owner.getLocalPoint (this, position);
    auto* deepest = owner.getComponentAt (inEditor);

    if (deepest == nullptr || isInsideTextEditor (deepest, owner))
        return {};

    // Climbs from the deepest component to the nearest one that maps or carries an index, so a
    // click on a slider's inner part resolves to the slider. A disabled component on the way ends
    // the search with nothing found. On the same component, ParameterHitTest goes before a tag.
    for (auto* c = deepest; c != nullptr && c != &owner && c->isEnabled(); c = c->getParentComponent())
    {
        if (auto* mapped = dynamic_cast<ParameterHitTest*> (c))
            return { true, validated (mapped->getParameterIndexAt (c->getLocalPoint (&owner, inEditor))) };

        if (const auto* tag = c->getProperties().getVarPointer (parameterPropertyId))
            return { true, validated ((int) *tag) };
    }

    return {};
}

int Editor::GestureShield::validated (int index) const
{
    // The index must exist in the processor's current list: with 13 parameters, 12 passes this
    // test while -1 and 13 do not.
    const auto& parameters = owner.processor.getParameters();

    if (!juce::isPositiveAndBelow (index, parameters.size()) || !parameters[index]->isAutomatable())
        return -1;

    return index;
}

void Editor::GestureShield::componentMovedOrResized (juce::Component&, bool, bool)
{
    // The shield is a child of the window, so its origin stays at 0, 0 wherever the window moves.
    setBounds (0, 0, owner.getWidth(), owner.getHeight());
}

void Editor::GestureShield::componentChildrenChanged (juce::Component&)
{
    if (restacking)
        return;

    // A child added later would lie above the shield and take its clicks. Moving to the front
    // changes the child order, which calls this method again; the flag ends that recursion.
    const juce::ScopedValueSetter<bool> bringingForward { restacking, true };
    toFront (false);
}
} // namespace korAaxAutomation
