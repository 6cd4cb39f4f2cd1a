#include "BundleLifecycle.h"
#include "DrumLoop.h"
#include "PluginHost.h"
#include "XErrors.h"
#include "window/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#if JUCE_LINUX || JUCE_MAC
#include "ChildEnd.h"

#include <spawn.h>

extern char** environ;
#endif

// A plug-in that leaves a thread, a timer or a window behind when its last instance goes crashes the host once the
// module is unloaded, or keeps it from exiting. These tests play the bundle as a host's session does, several
// times in one process, and watch that process end.
namespace bundle_lifecycle
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int windowOpenMs = 1500; // many frames of the window's meters and waveform
constexpr int playingAfterCloseMs = 200;

const auto blockDuration = std::chrono::microseconds (static_cast<long> (1.0e6 * blockSize / sampleRate));

// Plays a loop through the plug-in at about the pace of an audio interface, on a thread of its own, until stopped.
class AudioThread
{
public:
    AudioThread (juce::AudioPluginInstance& pluginToPlay, const juce::AudioBuffer<float>& loopToPlay)
        : plugin (pluginToPlay)
        , loop (loopToPlay)
        , thread ([this] { play(); })
    {
    }

    ~AudioThread() { stop(); }

    AudioThread (const AudioThread&) = delete;
    AudioThread& operator= (const AudioThread&) = delete;

    void stop()
    {
        stopping = true;
        if (thread.joinable())
            thread.join();
    }

    long blocksPlayed() const { return blocks.load(); }
    bool allFinite() const { return finite.load(); }
    float loudest() const { return peak.load(); }

private:
    void play()
    {
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        int position = 0;
        while (!stopping)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                for (int c = 0; c < 2; ++c)
                    block.setSample (c, i, loop.getSample (c, position));
                position = (position + 1) % loop.getNumSamples();
            }
            plugin.processBlock (block, midi);
            midi.clear();

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    if (!std::isfinite (block.getSample (c, i)))
                        finite = false;
            peak = juce::jmax (peak.load(), block.getMagnitude (0, blockSize));
            ++blocks;
            std::this_thread::sleep_for (blockDuration);
        }
    }

    juce::AudioPluginInstance& plugin;
    const juce::AudioBuffer<float>& loop;
    std::atomic<bool> stopping { false };
    std::atomic<long> blocks { 0 };
    std::atomic<bool> finite { true };
    std::atomic<float> peak { 0.0f };
    std::thread thread;
};

// The host's own window around the plug-in's editor.
class HostWindow final : public juce::DocumentWindow
{
public:
    explicit HostWindow (juce::AudioProcessorEditor& editor)
        : DocumentWindow ("MURL", juce::Colours::black, juce::DocumentWindow::closeButton)
    {
        setUsingNativeTitleBar (true);
        setContentNonOwned (&editor, true);
        setVisible (true);
    }

    void closeButtonPressed() override { }
};

// Whether the plug-in's binary is still mapped into this process. Only Linux tells, through /proc.
bool moduleIsMapped()
{
#if JUCE_LINUX
    return juce::File ("/proc/self/maps").loadFileAsString().contains ("/MURL.vst3/Contents/");
#else
    return false;
#endif
}

// One cycle after another, as a host's session goes. The first cycle plays without the window, and the module
// must then be gone from the process, so that the next load runs its static initialisation afresh. Once the
// window has drawn text the module stays mapped until the message thread ends: the framework's text shaping keeps
// a cache in a thread_local of that thread, whose destructor lives in the module. Later cycles therefore load into
// the mapped module again, and the process's exit runs that destructor after the module's exit function; both
// must go well.
//
// Each step runs between two turns of the message loop, never inside one: the framework's VST3 hosting calls the
// file-descriptor callbacks it collected for a turn even when one of them has deleted the plug-in instance, and
// with it the run loop that another of them points to.
class Session
{
public:
    Session (const juce::File& bundleToPlay, int cyclesToRun)
        : bundle (bundleToPlay)
        , cycles (cyclesToRun)
        , loop (murlhost::synthesiseDrumLoop (sampleRate, 1))
    {
    }

    int run()
    {
        if (moduleIsMapped())
        {
            fail ("the plug-in is mapped before the first load");
            return 1;
        }

        for (cycle = 0; cycle < cycles && !failed; ++cycle)
        {
            if (load())
            {
                testing_support::pumpMessages (windowOpenMs);
                closeWindow();
                testing_support::pumpMessages (playingAfterCloseMs);
            }
            unload();
        }
        return failed ? 1 : 0;
    }

private:
    bool withWindow() const { return cycle > 0; }

    bool load()
    {
        loaded = murlhost::loadPlugin (bundle, sampleRate, blockSize);
        if (loaded.instance == nullptr)
            return fail (loaded.error);

        loaded.instance->prepareToPlay (sampleRate, blockSize);
        audio = std::make_unique<AudioThread> (*loaded.instance, loop);
        if (!withWindow())
            return true;

        editor.reset (loaded.instance->createEditorIfNeeded());
        if (editor == nullptr)
            return fail (inCycle ("the plug-in opened no window"));
        window = std::make_unique<HostWindow> (*editor);
        return true;
    }

    // Stops the audio, and lets go of the window and the instance, and so of the module.
    void unload()
    {
        if (loaded.instance == nullptr)
            return;

        if (audio != nullptr)
        {
            audio->stop();
            if (audio->blocksPlayed() < 10)
                fail (inCycle ("the audio thread played only " + juce::String (audio->blocksPlayed()) + " blocks"));
            if (!audio->allFinite())
                fail (inCycle ("the output was not finite"));
            if (!(audio->loudest() > 0.0f))
                fail (inCycle ("the drums never came out"));
            audio.reset();
        }
        closeWindow();
        loaded.instance->releaseResources();
        loaded.instance.reset();

        if (!withWindow() && moduleIsMapped())
            fail (inCycle ("the plug-in stayed mapped after its last instance was deleted"));
    }

    // The plug-in's view leaves the host's window before that window goes: the plug-in draws into it through a
    // connection of its own to the X server, and would otherwise find its window gone.
    void closeWindow()
    {
        editor.reset();
        window.reset();
    }

    juce::String inCycle (const juce::String& what) const { return "cycle " + juce::String (cycle) + ": " + what; }

    bool fail (const juce::String& why)
    {
        std::cerr << "bundle session: " << why << std::endl;
        failed = true;
        return false;
    }

    juce::File bundle;
    int cycles;
    juce::AudioBuffer<float> loop;
    int cycle = 0;
    bool failed = false;

    // Destroyed in reverse: the editor before the window that holds it, the audio before the instance it plays.
    murlhost::LoadedPlugin loaded;
    std::unique_ptr<AudioThread> audio;
    std::unique_ptr<HostWindow> window;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

// How a child process ended, in words a failing test can print.
std::string runToTheEnd (const juce::StringArray& command, std::chrono::seconds allowed)
{
#if JUCE_LINUX || JUCE_MAC
    std::vector<std::string> words;
    words.reserve ((size_t) command.size());
    for (const auto& word : command)
        words.push_back (word.toStdString());
    std::vector<char*> argv;
    argv.reserve (words.size() + 1);
    for (auto& word : words)
        argv.push_back (word.data());
    argv.push_back (nullptr);

    pid_t child = 0;
    if (posix_spawn (&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return "could not start";

    return bundle_testing::waitForChild (child, allowed);
#else
    juce::ChildProcess child;
    if (!child.start (command, 0))
        return "could not start";
    if (!child.waitForProcessToFinish (static_cast<int> (allowed.count()) * 1000))
    {
        child.kill();
        return "still running after " + std::to_string (allowed.count()) + " s";
    }
    return "exited with " + std::to_string (child.getExitCode());
#endif
}
} // namespace

int playOpenCloseUnload (const juce::File& bundle, int cycles)
{
#if JUCE_LINUX
    murlhost::carryOnAfterXErrors();
#endif
    Session session (bundle, cycles);
    return session.run();
}

TEST (BundleLifecycle, ThreeSessionsInOneProcessEndInACleanExit)
{
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    EXPECT_EQ (runToTheEnd ({ self.getFullPathName(), sessionArgument, "3" }, std::chrono::seconds (120)),
               "exited with 0");
}
} // namespace bundle_lifecycle
