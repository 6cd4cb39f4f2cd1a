#include "toolkit/controls/ModalInItsWindow.h"

#include <vector>

namespace KorUI
{
void ModalInItsWindow::closeAllOutside (const juce::Component& topLevel)
{
    auto& modal = *juce::ModalComponentManager::getInstance();
    std::vector<juce::Component::SafePointer<juce::Component>> others;
    for (int i = 0; i < modal.getNumModalComponents(); ++i)
        if (auto* c = modal.getModalComponent (i); c != nullptr && c->getTopLevelComponent() != &topLevel)
            others.emplace_back (c);

    // Closing one can close or delete another.
    for (auto& other : others)
        if (auto* closing = dynamic_cast<ModalInItsWindow*> (other.getComponent()))
            closing->closeForAnotherWindow();
}

ModalInOtherWindowsCloser::ModalInOtherWindowsCloser (juce::Component& windowToWatch)
    : window (windowToWatch)
{
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

ModalInOtherWindowsCloser::~ModalInOtherWindowsCloser()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    follow (nullptr);
}

void ModalInOtherWindowsCloser::windowMoved() { follow (window.getTopLevelComponent()); }

void ModalInOtherWindowsCloser::follow (juce::Component* newTop)
{
    if (newTop == top.getComponent())
        return;
    if (auto* old = top.getComponent())
        old->removeComponentListener (this);
    top = newTop;
    if (newTop != nullptr)
        newTop->addComponentListener (this);
}

// The framework tells the listeners of a window that comes to the front before it puts another window's modal
// component back in front of it. It does so too when the host maps the window again, which is no turn of the user's;
// the press that brings it forward is already down when it does.
void ModalInOtherWindowsCloser::componentBroughtToFront (juce::Component& front)
{
    if (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        ModalInItsWindow::closeAllOutside (front);
}

void ModalInOtherWindowsCloser::globalFocusChanged (juce::Component* focused)
{
    if (auto* own = top.getComponent();
        own != nullptr && focused != nullptr && (focused == own || own->isParentOf (focused)))
        ModalInItsWindow::closeAllOutside (*own);
}
} // namespace KorUI
