#include "window/OverlayStack.h"

OverlayStack::OverlayStack (juce::Component& windowToCover)
    : window (windowToCover)
{
}

void OverlayStack::push (juce::Component& overlay)
{
    top = &overlay;
    stack.emplace_back (&overlay);
    count = static_cast<int> (stack.size());

    if (top != nullptr)
    {
        bringTopToFront();
        top->grabKeyboardFocus();
    }
}

void OverlayStack::remove (juce::Component& overlay)
{
    std::erase_if (stack,
                   [&overlay] (const auto& entry) { return entry == nullptr || entry.getComponent() == &overlay; });
    top = stack.empty() ? nullptr : stack.back().getComponent();
    count = static_cast<int> (stack.size());
}

void OverlayStack::bringTopToFront()
{
    if (!hasOverlay() || top == nullptr)
        return;

    top->setBounds (window.getLocalBounds());

    // A dialog's own text field keeps the focus: were it taken to the host, typed letters would go on to the
    // window's shortcuts.
    top->toFront (!top->hasKeyboardFocus (true));
}

void OverlayStack::deleteAll()
{
    for (auto& entry : stack)
    {
        if (auto* overlay = entry.getComponent())
        {
            // A dialog host borrows its content's look-and-feel, which dies with the content.
            overlay->setLookAndFeel (nullptr);
            window.removeChildComponent (overlay);
            delete overlay;
        }
    }
    stack.clear();
    top = nullptr;
    count = 0;
}
