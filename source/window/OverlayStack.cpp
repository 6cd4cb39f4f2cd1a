#include "window/OverlayStack.h"

OverlayStack::OverlayStack (juce::Component& windowToCover)
    : window (windowToCover)
{
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

OverlayStack::~OverlayStack() { juce::Desktop::getInstance().removeFocusChangeListener (this); }

void OverlayStack::globalFocusChanged (juce::Component* focused) { keepFocusInTop (focused); }

void OverlayStack::keepFocusInTop (juce::Component* focused)
{
    // In the window, or in what holds it: the framework may give the focus to the host's container of the window.
    auto* top = overlayTop.getComponent();
    if (!hasOverlay() || top == nullptr || focused == nullptr
        || (focused != &window && !window.isParentOf (focused) && !focused->isParentOf (&window)))
        return;

    if (top->isParentOf (focused))
    {
        focusedInTop = focused;
        return;
    }

    // On the overlay itself (a click on its backdrop, or the framework's doing) or outside it: to the control that
    // had it last, else to the overlay's first, a dialog's text field.
    auto* last = focusedInTop.getComponent();
    if (last != nullptr && top->isParentOf (last) && last->isShowing() && last->isEnabled())
        last->grabKeyboardFocus();
    else if (auto* first = top->createKeyboardFocusTraverser()->getDefaultComponent (top))
        first->grabKeyboardFocus();
    else if (focused != top)
        top->grabKeyboardFocus();
}

void OverlayStack::push (juce::Component& overlay)
{
    overlayTop = &overlay;
    overlayStack.emplace_back (&overlay);
    overlayCount = static_cast<int> (overlayStack.size());

    if (overlayTop != nullptr)
    {
        bringTopToFront();
        overlayTop->grabKeyboardFocus();
    }
}

void OverlayStack::remove (juce::Component& overlay)
{
    std::erase_if (overlayStack,
                   [&overlay] (const auto& entry) { return entry == nullptr || entry.getComponent() == &overlay; });
    overlayTop = overlayStack.empty() ? nullptr : overlayStack.back().getComponent();
    overlayCount = static_cast<int> (overlayStack.size());
}

void OverlayStack::bringTopToFront()
{
    if (!hasOverlay() || overlayTop == nullptr)
        return;

    overlayTop->setBounds (window.getLocalBounds());

    // A dialog's own text field keeps the focus: were it taken to the host, typed letters would go on to the
    // window's shortcuts.
    overlayTop->toFront (!overlayTop->hasKeyboardFocus (true));
}

void OverlayStack::deleteAll()
{
    for (auto& entry : overlayStack)
    {
        if (auto* overlay = entry.getComponent())
        {
            // A dialog host borrows its content's look-and-feel, which dies with the content.
            overlay->setLookAndFeel (nullptr);
            window.removeChildComponent (overlay);
            delete overlay;
        }
    }
    overlayStack.clear();
    overlayTop = nullptr;
    overlayCount = 0;
}
