#include "ChildEnd.h"
#include "ClientWindows.h"
#include "WavFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <spawn.h>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

// scripts/run with a screen: the test host plays a file with the plug-in's window open until the user closes the
// window, which must end the command cleanly.
namespace
{
using namespace std::chrono_literals;

// The host shows no window under CI or when told not to; here it must.
std::vector<std::string> environmentForAWindow()
{
    std::vector<std::string> variables;
    for (char** v = environ; *v != nullptr; ++v)
    {
        const std::string variable (*v);
        if (variable.rfind ("CI=", 0) != 0 && variable.rfind ("MURL_HOST_NO_WINDOW=", 0) != 0)
            variables.push_back (variable);
    }
    return variables;
}

std::vector<char*> pointersTo (std::vector<std::string>& words)
{
    std::vector<char*> pointers;
    for (auto& word : words)
        pointers.push_back (word.data());
    pointers.push_back (nullptr);
    return pointers;
}

// Starts the test host on a second of audio and waits for the window that the user would close.
class HostWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (folder.createDirectory());
        const auto input = folder.getChildFile ("in.wav");
        murlhost::Audio second { juce::AudioBuffer<float> (2, 48000), 48000.0 };
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < second.samples.getNumSamples(); ++i)
                second.samples.setSample (c, i, 0.25f * (float) std::sin (0.05 * i));
        juce::String error;
        ASSERT_TRUE (murlhost::writeWav (input, second, error)) << error;

        std::vector<std::string> arguments { MURL_HOST, MURL_BUNDLE, input.getFullPathName().toStdString(),
                                             output().getFullPathName().toStdString() };
        auto variables = environmentForAWindow();
        auto argv = pointersTo (arguments);
        auto envp = pointersTo (variables);
        ASSERT_EQ (posix_spawn (&host, argv[0], nullptr, nullptr, argv.data(), envp.data()), 0);

        for (const auto deadline = std::chrono::steady_clock::now() + 60s;
             window == 0 && std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for (100ms))
            window = client_windows::findClosableWindow (host);
        ASSERT_NE (window, 0u) << "the host showed no window";
        std::this_thread::sleep_for (1s); // the editor draws and the loop plays
    }

    void TearDown() override
    {
        if (host != 0 && !waited)
            bundle_testing::waitForChild (host, 1s);
        folder.deleteRecursively();
    }

    std::string closeAndWait()
    {
        const auto asked = client_windows::askToClose (window);
        waited = true;
        const auto ended = bundle_testing::waitForChild (host, 30s);
        return asked.empty() ? ended : asked;
    }

    juce::File output() const { return folder.getChildFile ("out.wav"); }

    const juce::File folder = juce::File::createTempFile ("murl-host-window");
    pid_t host = 0;
    unsigned long window = 0;
    bool waited = false;
};

TEST_F (HostWindow, ClosingItEndsTheHostWithExitCodeZero)
{
    EXPECT_EQ (closeAndWait(), "exited with 0");
    EXPECT_TRUE (output().existsAsFile());
}

// Xlib's own handler would end the host at the first BadWindow, as a window that had the focus goes away.
TEST_F (HostWindow, OtherProgramsTakingTheFocusAndGoingAwayLeaveItRunning)
{
    client_windows::passTheFocusAround (2000);
    EXPECT_EQ (closeAndWait(), "exited with 0");
}
} // namespace
