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

ModalInOtherWindowsCloser::~ModalInOtherWindowsCloser() { follow (nullptr); }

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
// component back in front of it.
void ModalInOtherWindowsCloser::componentBroughtToFront (juce::Component& front)
{
    ModalInItsWindow::closeAllOutside (front);
}
} // namespace KorUI
