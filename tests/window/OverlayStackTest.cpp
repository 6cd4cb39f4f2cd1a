/*
 * Checks that a pushed overlay fills the window and comes to its front, that removing it uncovers
 * the one pushed before, and that the stack survives overlays deleted behind its back. Ownership
 * is split: a caller may remove and delete an overlay itself, while deleteAll deletes those still
 * stacked.
 */
#include "window/OverlayStack.h"

#include <gtest/gtest.h>

namespace
{
struct Window : juce::Component
{
    Window()
    {
        setSize (880, 416);
        addAndMakeVisible (knob);
    }
    juce::Component knob;
};

juce::Component* frontChild (juce::Component& parent)
{
    return parent.getChildComponent (parent.getNumChildComponents() - 1);
}
} // namespace

TEST (OverlayStack, NewestOverlayCoversTheWindowInFront)
{
    Window window;
    OverlayStack stack (window);
    auto* first = new juce::Component();
    auto* second = new juce::Component();
    window.addAndMakeVisible (first);
    window.addAndMakeVisible (second);

    // Pushed against the child order: second was added last and is in front, so first can get
    // there just by being pushed.
    stack.push (*second);
    stack.push (*first);
    EXPECT_EQ (stack.getTop(), first);
    EXPECT_EQ (frontChild (window), first);
    EXPECT_EQ (first->getBounds(), window.getLocalBounds());

    stack.remove (*first); // as a dialog host does before it deletes itself
    delete first;
    EXPECT_EQ (stack.getTop(), second);
    window.knob.toFront (false);
    stack.bringTopToFront();
    EXPECT_EQ (frontChild (window), second);

    stack.deleteAll();
    EXPECT_FALSE (stack.hasOverlay());
    // The knob alone is left, so second was deleted and not merely forgotten.
    EXPECT_EQ (window.getNumChildComponents(), 1);
}

TEST (OverlayStack, RemovingAnUnknownOverlayOnlyDropsDeadEntries)
{
    Window window;
    OverlayStack stack (window);
    auto kept = std::make_unique<juce::Component>();
    auto gone = std::make_unique<juce::Component>();
    window.addChildComponent (kept.get());
    window.addChildComponent (gone.get());
    stack.push (*kept);
    stack.push (*gone);
    // Deleted without a call to remove, which leaves a dead entry on top of kept. Removing the
    // stranger must clear it and spare the live one.
    gone.reset();

    juce::Component stranger;
    stack.remove (stranger);
    EXPECT_TRUE (stack.hasOverlay());
    EXPECT_EQ (stack.getTop(), kept.get());

    stack.remove (*kept);
    EXPECT_FALSE (stack.hasOverlay());
    EXPECT_EQ (stack.getTop(), nullptr);
}
