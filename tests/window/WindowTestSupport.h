#pragma once

#include "MessagePump.h"
#include "platform/AppDataFolder.h"
#include "platform/Clock.h"
#include "platform/WebBrowser.h"
#include "processing/MURLAPAudioProcessor.h"
#include "support/TemporaryAppData.h"
#include "toolkit/ControlDriver.h"
#include "window/MURLAPAudioProcessorEditor.h"
#include "window/Shortcuts.h"

#include <gtest/gtest.h>

namespace window_testing
{
using testing_support::TemporaryAppData;

// A millisecond counter that moves only when the test says so, for the window's 60 ms and 220 ms windows.
class ManualClock final : public korvel::platform::Clock
{
public:
    juce::uint32 millisecondCounter() const noexcept override { return now.load(); }
    double highResolutionMilliseconds() const noexcept override { return juce::Time::getMillisecondCounterHiRes(); }
    void advance (juce::uint32 ms) { now += ms; }

    std::atomic<juce::uint32> now { 5'000'000 };

private:
    korvel::platform::Clocks::ScopedReplacement useIt { *this };
};

// Records the pages the window asks the system to open instead of opening them.
class RecordingBrowser final : public korvel::platform::WebBrowser
{
public:
    bool open (const juce::URL& page) override
    {
        opened.add (page.toString (false));
        return true;
    }
    juce::StringArray opened;

private:
    korvel::platform::WebBrowsers::ScopedReplacement useIt { *this };
};

inline juce::RangedAudioParameter& parameter (MURLAPAudioProcessor& processor, const juce::String& id)
{
    auto* p = processor.apvts.getParameter (id);
    if (p == nullptr)
        throw std::runtime_error (("no parameter " + id).toStdString());
    return *p;
}

inline float realValue (MURLAPAudioProcessor& processor, const juce::String& id)
{
    auto& p = parameter (processor, id);
    return p.convertFrom0to1 (p.getValue());
}

inline void setReal (MURLAPAudioProcessor& processor, const juce::String& id, float value)
{
    auto& p = parameter (processor, id);
    p.setValueNotifyingHost (p.convertTo0to1 (value));
}

// Every component of a tree whose text (button text or label text) is the given one.
inline std::vector<juce::Component*> findByText (juce::Component& root, const juce::String& text)
{
    std::vector<juce::Component*> found;
    std::function<void (juce::Component&)> visit = [&] (juce::Component& c)
    {
        if (auto* b = dynamic_cast<juce::Button*> (&c); b != nullptr && b->getButtonText() == text)
            found.push_back (&c);
        if (auto* l = dynamic_cast<juce::Label*> (&c); l != nullptr && l->getText() == text)
            found.push_back (&c);
        for (auto* child : c.getChildren())
            visit (*child);
    };
    visit (root);
    return found;
}

inline bool showsText (juce::Component& root, const juce::String& text) { return !findByText (root, text).empty(); }

// Clicks the first button with that text below root, as the mouse would.
inline bool clickButton (juce::Component& root, const juce::String& text)
{
    for (auto* c : findByText (root, text))
        if (auto* b = dynamic_cast<juce::Button*> (c))
        {
            b->triggerClick();
            testing_support::pumpMessages (20);
            return true;
        }
    return false;
}

// A processor with its window open on the screen, as a host shows it, driven with real mouse and key events.
struct OpenWindow
{
    // Only one window of a test process can hold the screen; a second instance's window stays off it.
    explicit OpenWindow (bool onScreen = true)
    {
        processor.prepareToPlay (48000.0, 512);
        editor.reset (static_cast<MURLAPAudioProcessorEditor*> (processor.createEditor()));
        if (onScreen)
            driver = std::make_unique<testing_toolkit::ControlDriver> (*editor);
    }

    ~OpenWindow() { close(); }

    void close()
    {
        driver.reset();
        editor.reset();
    }

    // A click at the centre of a control, in window coordinates.
    void click (juce::Component& control)
    {
        driver->click (editor->getLocalArea (control.getParentComponent(), control.getBounds()).getCentre().toFloat());
        testing_support::pumpMessages (20);
    }

    // What the processor's and the window's pollers would do within a few ticks.
    void settle()
    {
        testing_support::pumpMessages (60);
        if (editor != nullptr)
            editor->pollNow();
    }

    MURLAPAudioProcessor processor;
    std::unique_ptr<MURLAPAudioProcessorEditor> editor;
    std::unique_ptr<testing_toolkit::ControlDriver> driver;
};
} // namespace window_testing
