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

TEST (HostWindow, ClosingItEndsTheHostWithExitCodeZero)
{
    const auto folder = juce::File::createTempFile ("murl-host-window");
    ASSERT_TRUE (folder.createDirectory());
    const auto input = folder.getChildFile ("in.wav");
    murlhost::Audio second { juce::AudioBuffer<float> (2, 48000), 48000.0 };
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < second.samples.getNumSamples(); ++i)
            second.samples.setSample (c, i, 0.25f * (float) std::sin (0.05 * i));
    juce::String error;
    ASSERT_TRUE (murlhost::writeWav (input, second, error)) << error;

    std::vector<std::string> arguments { MURL_HOST, MURL_BUNDLE, input.getFullPathName().toStdString(),
                                         folder.getChildFile ("out.wav").getFullPathName().toStdString() };
    auto variables = environmentForAWindow();
    auto argv = pointersTo (arguments);
    auto envp = pointersTo (variables);
    pid_t host = 0;
    ASSERT_EQ (posix_spawn (&host, argv[0], nullptr, nullptr, argv.data(), envp.data()), 0);

    unsigned long window = 0;
    for (const auto deadline = std::chrono::steady_clock::now() + 60s;
         window == 0 && std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for (100ms))
        window = client_windows::findClosableWindow (host);
    if (window != 0)
    {
        std::this_thread::sleep_for (1s); // the editor draws and the loop plays
        EXPECT_EQ (client_windows::askToClose (window), "");
    }
    EXPECT_NE (window, 0u) << "the host showed no window";
    EXPECT_EQ (bundle_testing::waitForChild (host, 30s), "exited with 0");
    EXPECT_TRUE (folder.getChildFile ("out.wav").existsAsFile());
    folder.deleteRecursively();
}
} // namespace
