#pragma once

#include "platform/Clock.h"
#include "support/ScreenLock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace juce::detail
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace testing_toolkit
{
// Delivers what is waiting on the message queue (posted calls, asynchronous updates), as a host's loop would.
inline void deliverPendingMessages()
{
    for (int i = 0; i < 100 && juce::detail::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

// Runs the message loop until the condition holds or two seconds have passed; returns the condition.
template <typename Condition>
bool deliverMessagesUntil (Condition&& condition)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + 2000.0;
    while (!condition() && juce::Time::getMillisecondCounterHiRes() < end)
        if (!juce::detail::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    return condition();
}

// Puts a component in a window of its own on the (virtual) screen and drives it with mouse and key events sent
// through the window's peer, the same way as the operating system's events reach a plug-in window.
class ControlDriver
{
public:
    explicit ControlDriver (juce::Component& control)
        : component (control)
    {
        if (component.getWidth() <= 0 || component.getHeight() <= 0)
            component.setSize (100, 40);

        component.setTopLeftPosition (200, 200);
        component.setVisible (true);
        component.addToDesktop (0);
        peer = component.getPeer();

        // Keys reach the window only once the window manager has made it the active one.
        if (peer != nullptr)
        {
            deliverMessagesUntil ([this] { return peer->isShowing(); });
            component.toFront (true);
            deliverMessagesUntil ([this] { return peer->isFocused(); });
        }
    }

    ~ControlDriver()
    {
        release (lastPosition, {});
        component.removeFromDesktop();
    }

    bool hasPeer() const noexcept { return peer != nullptr; }

    void move (juce::Point<float> position, juce::ModifierKeys mods = {}) { send (position, mods); }

    void press (juce::Point<float> position, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        send (position, mods);
    }

    void release (juce::Point<float> position, juce::ModifierKeys mods = {})
    {
        send (position, mods.withoutMouseButtons());
    }

    void click (juce::Point<float> position, juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier)
    {
        move (position);
        press (position, buttons);
        release (position);
    }

    void doubleClick (juce::Point<float> position)
    {
        click (position);
        click (position);
    }

    void leave() { move ({ -50.0f, -50.0f }); }

    void drag (juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys mods = {})
    {
        const auto held = mods.withFlags (juce::ModifierKeys::leftButtonModifier);
        move (from, mods);
        press (from, held);
        for (int step = 1; step <= 10; ++step)
            press (from + (to - from) * ((float) step / 10.0f), held);
        release (to, mods);
    }

    // Puts the system's pointer where the events say the mouse is, for the framework's code that asks where the
    // mouse is now instead of reading the event (a modal callout box deciding what a press outside it means).
    void placePointer (juce::Point<float> position)
    {
        const auto target = component.localPointToGlobal (position).roundToInt();
        juce::Desktop::setMousePosition (target);
        deliverMessagesUntil ([&] { return juce::Desktop::getMousePosition() == target; });
    }

    // A turn of the wheel: one notch of a mouse wheel is 50/256, as the X server's wheel buttons give it.
    void wheel (juce::Point<float> position, float deltaY, bool smooth = false)
    {
        if (peer == nullptr)
            return;

        juce::MouseWheelDetails details {};
        details.deltaY = deltaY;
        details.isSmooth = smooth;
        time += 20;
        peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, position, time, details);
    }

    bool key (const juce::KeyPress& keyPress) { return peer != nullptr && peer->handleKeyPress (keyPress); }

    void type (const juce::String& text)
    {
        for (auto c : text)
            key (juce::KeyPress { (int) c, {}, c });
    }

private:
    void send (juce::Point<float> position, juce::ModifierKeys mods)
    {
        if (peer == nullptr)
            return;

        lastPosition = position;
        time += 20;

        // Keyboard modifiers reach mouse events through the framework's current state, as the window's
        // own key events would have left it.
        juce::ModifierKeys::currentModifiers = mods;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, mods,
                                juce::MouseInputSource::defaultPressure, 0.0f, time);
    }

    testing_support::ScopedScreenLock screen;
    juce::Component& component;
    juce::ComponentPeer* peer = nullptr;
    juce::Point<float> lastPosition;
    juce::int64 time = juce::Time::currentTimeMillis();
};

// A clock that stands still until the test moves it.
class ManualClock final : public korvel::platform::Clock
{
public:
    juce::uint32 millisecondCounter() const noexcept override { return (juce::uint32) now; }
    double highResolutionMilliseconds() const noexcept override { return (double) now; }

    void advance (juce::int64 ms) noexcept { now += ms; }

    juce::int64 now = 1'000'000;
};

struct ScopedManualClock
{
    ManualClock clock;
    korvel::platform::Clocks::ScopedReplacement replacement { clock };
};

// Paints a component into an ARGB image of its size, over transparency.
inline juce::Image render (juce::Component& component, float scale = 1.0f)
{
    return component.createComponentSnapshot (component.getLocalBounds(), false, scale);
}

// Writes a picture for people to look at when MURL_PICTURES names a folder; does nothing otherwise.
inline void keepPicture (const juce::Image& image, const juce::String& name)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("MURL_PICTURES", {});
    if (folder.isEmpty())
        return;

    const juce::File target = juce::File (folder).getChildFile (name + ".png");
    target.getParentDirectory().createDirectory();
    target.deleteFile();
    juce::FileOutputStream out { target };
    juce::PNGImageFormat().writeImageToStream (image, out);
}

inline juce::Colour pixel (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y); }
} // namespace testing_toolkit
