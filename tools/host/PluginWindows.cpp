#include "PluginWindows.h"

#include "PluginHost.h"

#include <iostream>

namespace murlhost
{
namespace
{
constexpr int gap = 16; // between two windows

class HostWindow final : public juce::DocumentWindow
{
public:
    explicit HostWindow (juce::AudioProcessorEditor& editor)
        : DocumentWindow ("MURL", juce::Colours::black, juce::DocumentWindow::closeButton)
    {
        setUsingNativeTitleBar (true);
        setContentNonOwned (&editor, true);
        setResizable (false, false);
    }

    void closeButtonPressed() override { juce::MessageManager::getInstance()->stopDispatchLoop(); }

    // As a host does, the window hands the keyboard focus on to the plug-in's view, and so to the plug-in's own
    // window. Kept to itself, the window would send the focus to a window of its own each time the window manager
    // gives it the focus, after a click in the plug-in's window: the keys that follow would reach neither. Until
    // the plug-in's window is embedded the view has nothing to take it, and the window tries again shortly.
    void focusGained (FocusChangeType) override { passFocusToView (retries); }

private:
    void passFocusToView (int triesLeft)
    {
        auto* view = getContentComponent();
        if (view == nullptr || !hasKeyboardFocus (false))
            return;
        view->grabKeyboardFocus();
        if (hasKeyboardFocus (false) && triesLeft > 0)
            juce::Timer::callAfterDelay (retryMs,
                                         [window = SafePointer<HostWindow> (this), triesLeft]
                                         {
                                             if (window != nullptr)
                                                 window->passFocusToView (triesLeft - 1);
                                         });
    }

    static constexpr int retryMs = 20, retries = 50;
};

// With MURL_HOST_SAY_CHANGES set, every change of a parameter is said as it happens, for whoever drives the windows.
class ChangeReport final : public juce::AudioProcessorParameter::Listener
{
public:
    ChangeReport (juce::AudioProcessor& processorToWatch, int windowNumber)
        : processor (processorToWatch)
        , number (windowNumber)
    {
        for (auto* parameter : processor.getParameters())
            parameter->addListener (this);
    }

    ~ChangeReport() override
    {
        for (auto* parameter : processor.getParameters())
            parameter->removeListener (this);
    }

    static bool wanted()
    {
        return juce::SystemStats::getEnvironmentVariable ("MURL_HOST_SAY_CHANGES", {}).isNotEmpty();
    }

    void parameterValueChanged (int index, float) override
    {
        auto* parameter = processor.getParameters()[index];
        if (parameter == nullptr)
            return;
        const juce::ScopedLock saying (lock());
        std::cout << "murl-host: window " << number << " set " << parameter->getName (64) << " to "
                  << parameter->getCurrentValueAsText() << std::endl;
    }

    void parameterGestureChanged (int, bool) override { }

private:
    static juce::CriticalSection& lock()
    {
        static juce::CriticalSection one;
        return one;
    }

    juce::AudioProcessor& processor;
    const int number;
};
} // namespace

int windowsWanted()
{
    return juce::jmax (1, juce::SystemStats::getEnvironmentVariable ("MURL_HOST_WINDOWS", "1").getIntValue());
}

PluginWindows::PluginWindows (juce::AudioProcessorEditor& firstEditor, int count, const juce::File& bundle,
                              double sampleRate, int blockSize, int channels)
{
    std::vector<juce::AudioProcessorEditor*> editors { &firstEditor };
    for (int i = 1; i < count; ++i)
    {
        auto loaded = loadPlugin (bundle, sampleRate, blockSize);
        if (loaded.instance == nullptr || !useChannels (*loaded.instance, channels))
        {
            std::cerr << "murl-host: window " << i + 1 << " stays closed: " << loaded.error << std::endl;
            continue;
        }
        loaded.instance->prepareToPlay (sampleRate, blockSize);
        Instance instance { std::move (loaded.instance), nullptr };
        instance.editor.reset (instance.plugin->createEditorIfNeeded());
        if (instance.editor == nullptr)
            continue;
        editors.push_back (instance.editor.get());
        instances.push_back (std::move (instance));
    }

    for (auto* editor : editors)
    {
        windows.push_back (std::make_unique<HostWindow> (*editor));
        if (ChangeReport::wanted())
            reports.push_back (std::make_unique<ChangeReport> (*editor->getAudioProcessor(), (int) windows.size()));
    }

    // Side by side, the row centred on the screen.
    auto width = -gap;
    for (const auto& window : windows)
        width += window->getWidth() + gap;
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    auto x = screen.getCentreX() - width / 2;
    for (auto& window : windows)
    {
        window->setTopLeftPosition (x, screen.getCentreY() - window->getHeight() / 2);
        x += window->getWidth() + gap;
        window->setVisible (true);
    }
}

PluginWindows::~PluginWindows() { close(); }

void PluginWindows::sayWhereOthersWereLeft() const
{
    for (size_t i = 0; i < instances.size(); ++i)
        for (auto* parameter : instances[i].plugin->getParameters())
            std::cout << "murl-host: window " << i + 2 << " left " << parameter->getName (64) << " at "
                      << parameter->getCurrentValueAsText() << std::endl;
}

void PluginWindows::close()
{
    if (closed)
        return;
    closed = true;
    reports.clear();
    for (auto& window : windows)
        window->clearContentComponent();
    for (auto& instance : instances)
    {
        instance.editor.reset();
        instance.plugin->releaseResources();
    }
}
} // namespace murlhost
