#include "ChildEnd.h"
#include "ClientWindows.h"
#include "WavFiles.h"
#include "support/ScreenLock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

// scripts/run with a screen: the test host plays a file with the plug-in's window open until the user closes the
// window, which must end the command cleanly.
namespace
{
using namespace std::chrono_literals;

// The host shows no window under CI or when told not to; here it must. The plug-in keeps its presets under the
// home given.
std::vector<std::string> environmentForAWindow (const juce::File& home)
{
    std::vector<std::string> variables;
    for (char** v = environ; *v != nullptr; ++v)
    {
        const std::string variable (*v);
        if (variable.rfind ("CI=", 0) != 0 && variable.rfind ("MURL_HOST_NO_WINDOW=", 0) != 0
            && variable.rfind ("HOME=", 0) != 0)
            variables.push_back (variable);
    }
    variables.push_back ("HOME=" + home.getFullPathName().toStdString());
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

// A point of the plug-in's window, in its own pixels.
struct Spot
{
    int x = 0, y = 0;
};

// Starts the test host on a second of audio and waits for the windows that the user would close.
class HostWindow : public testing::Test
{
protected:
    virtual int windowsToOpen() const { return 1; }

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
        arguments.insert (arguments.begin() + 1, switches.begin(), switches.end());
        ASSERT_TRUE (home().createDirectory());
        auto variables = environmentForAWindow (home());
        variables.push_back ("MURL_HOST_WINDOWS=" + std::to_string (windowsToOpen()));
        variables.push_back ("MURL_HOST_SAY_CHANGES=1");
        auto argv = pointersTo (arguments);
        auto envp = pointersTo (variables);
        posix_spawn_file_actions_t toFile;
        posix_spawn_file_actions_init (&toFile);
        posix_spawn_file_actions_addopen (&toFile, STDOUT_FILENO, said().getFullPathName().toRawUTF8(),
                                          O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const auto spawned = posix_spawn (&host, argv[0], &toFile, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy (&toFile);
        ASSERT_EQ (spawned, 0);

        for (const auto deadline = std::chrono::steady_clock::now() + 60s;
             (int) windows.size() < windowsToOpen() && std::chrono::steady_clock::now() < deadline;
             std::this_thread::sleep_for (100ms))
            windows = client_windows::findClosableWindows (host);
        ASSERT_EQ ((int) windows.size(), windowsToOpen()) << "the host showed no window";

        // Each window shows the plug-in's own window once the plug-in has drawn into it.
        for (auto window : windows)
        {
            for (const auto deadline = std::chrono::steady_clock::now() + 30s;
                 !client_windows::FocusWatch (window).watches() && std::chrono::steady_clock::now() < deadline;
                 std::this_thread::sleep_for (50ms))
            {
            }
            focus.push_back (std::make_unique<client_windows::FocusWatch> (window));
            ASSERT_TRUE (focus.back()->watches()) << "the host's window embeds no plug-in window";
        }
    }

    void TearDown() override
    {
        if (host != 0 && !waited)
            bundle_testing::waitForChild (host, 1s);
        folder.deleteRecursively();
    }

    std::string closeAndWait()
    {
        const auto asked = client_windows::askToClose (windows.front());
        waited = true;
        const auto ended = bundle_testing::waitForChild (host, 30s);
        return asked.empty() ? ended : asked;
    }

    juce::File output() const { return folder.getChildFile ("out.wav"); }
    juce::File home() const { return folder.getChildFile ("home"); }
    juce::File said() const { return folder.getChildFile ("host.txt"); }

    // What the host said a parameter of the plug-in in a window (1 the leftmost) was left at when it closed.
    juce::String leftAt (const juce::String& parameter, int window = 1) const
    {
        const auto prefix = juce::String ("murl-host: ") + (window > 1 ? "window " + juce::String (window) + " " : "")
                            + "left " + parameter + " at ";
        juce::StringArray lines;
        lines.addLines (said().loadFileAsString());
        for (const auto& line : lines)
            if (line.startsWith (prefix))
                return line.substring (prefix.length());
        return {};
    }

    // Real input, through the X server's test extension. The X server hands it on in order; a key goes wherever the
    // focus is when it is pressed.
    void user (const std::vector<std::string>& words)
    {
        std::vector<std::string> command { "xdotool" };
        command.insert (command.end(), words.begin(), words.end());
        auto argv = pointersTo (command);
        pid_t tool = 0;
        ASSERT_EQ (posix_spawnp (&tool, "xdotool", nullptr, nullptr, argv.data(), environ), 0) << "no xdotool";
        ASSERT_EQ (bundle_testing::waitForChild (tool, 10s), "exited with 0") << command.back();
    }
    void type (const std::string& text) { user ({ "type", "--delay", "50", text }); }
    void key (const std::string& name) { user ({ "key", name }); }

    // Clicks at a point of a window (1 the leftmost) and, as a user who types only once the window answers, waits
    // until the focus has come back to the plug-in's window after each click.
    void click (Spot at, int times = 1, int window = 1)
    {
        int x = 0, y = 0;
        const auto index = (size_t) window - 1;
        ASSERT_TRUE (client_windows::screenPosition (windows.at (index), x, y));
        focus.at (index)->forget();
        user ({ "mousemove", std::to_string (x + at.x), std::to_string (y + at.y), "click", "--repeat",
                std::to_string (times), "--delay", "80", "1" });
        ASSERT_TRUE (focus.at (index)->waitForFocus (times, 5s)) << "the focus stays out of window " << window;
    }

    // Waits up to ten seconds for the condition; what it is then.
    template <typename Condition>
    static bool eventually (Condition&& condition)
    {
        for (const auto deadline = std::chrono::steady_clock::now() + 10s;
             !condition() && std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for (10ms))
        {
        }
        return condition();
    }

    // Whether the host has said a line that begins so, as it does when a parameter changes.
    bool hostSaid (const juce::String& start) const
    {
        juce::StringArray lines;
        lines.addLines (said().loadFileAsString());
        for (const auto& line : lines)
            if (line.startsWith (start))
                return true;
        return false;
    }

    std::vector<std::string> switches { "--print-parameters" }; // what the tests read the parameters from
    const testing_support::ScopedScreenLock screen; // the window takes the focus, and the user types into it
    const juce::File folder = juce::File::createTempFile ("murl-host-window");
    pid_t host = 0;
    std::vector<unsigned long> windows;                             // left to right
    std::vector<std::unique_ptr<client_windows::FocusWatch>> focus; // one for each window
    bool waited = false;
};

TEST_F (HostWindow, ClosingItEndsTheHostWithExitCodeZero)
{
    EXPECT_EQ (closeAndWait(), "exited with 0");
    EXPECT_TRUE (output().existsAsFile());
}

// A user who did not ask is told where the files went, not where each parameter was left.
class HostWindowUnasked : public HostWindow
{
protected:
    HostWindowUnasked() { switches.clear(); }
};

TEST_F (HostWindowUnasked, ClosingItTellsNothingOfTheParameters)
{
    EXPECT_EQ (closeAndWait(), "exited with 0");
    const auto told = said().loadFileAsString();
    EXPECT_TRUE (told.contains ("murl-host: wrote ")) << told;
    EXPECT_FALSE (told.contains ("murl-host: left ")) << told;
}

// Xlib's own handler would end the host at the first BadWindow, as a window that had the focus goes away.
TEST_F (HostWindow, OtherProgramsTakingTheFocusAndGoingAwayLeaveItRunning)
{
    client_windows::passTheFocusAround (2000);
    EXPECT_EQ (closeAndWait(), "exited with 0");
}

// Under a window manager that focuses a window at each click on it (the test display runs one), every click on the
// plug-in's window takes the system's focus from it and the framework takes it back.
namespace spot
{
constexpr Spot nothing { 808, 360 }; // below the name: a first click that the window manager takes
constexpr Spot hold { 240, 144 };
constexpr Spot presetDisplay { 408, 32 };
constexpr Spot toms { 680, 128 };
constexpr Spot browserRow (int row) { return { 272, 53 + 28 * row + 14 }; } // the list starts at 172, 53
} // namespace spot

TEST_F (HostWindow, AValueTypedIntoAKnobIsSet)
{
    click (spot::nothing);
    click (spot::hold, 2);
    type ("250");
    key ("Return");
    EXPECT_TRUE (eventually ([&] { return hostSaid ("murl-host: window 1 set Hold to 250"); }));
    ASSERT_EQ (closeAndWait(), "exited with 0");
    EXPECT_TRUE (leftAt ("Hold").startsWith ("250")) << "Hold left at " << leftAt ("Hold");
}

TEST_F (HostWindow, ANameTypedIntoTheSaveDialogNamesThePreset)
{
    click (spot::nothing);
    click (spot::presetDisplay);
    click (spot::browserRow (0)); // FACTORY closes: "Save Preset" is the third row
    click (spot::browserRow (2));
    type ("Big Kick");
    key ("Return");
    const auto preset = home().getChildFile (".config/Korvel/MURL/Presets/User/Big Kick.kor");
    EXPECT_TRUE (eventually ([&] { return preset.existsAsFile(); }));
    ASSERT_EQ (closeAndWait(), "exited with 0");
    EXPECT_EQ (leftAt ("Bypass").toStdString(), "Off") << "the name's letters are no shortcuts";
}

// Two instances side by side, as on two drum tracks. While a knob's field or the preset browser is open in the left
// window, a click on the right window's TOMS tab acts in the right window.
class TwoHostWindows : public HostWindow, public testing::WithParamInterface<const char*>
{
protected:
    int windowsToOpen() const override { return 2; }
};

TEST_P (TwoHostWindows, AClickActsInTheWindowItLandsIn)
{
    const juce::String open (GetParam());
    click (spot::nothing, 1, 1);
    if (open == "field")
    {
        click (spot::hold, 2, 1);
        type ("31");
    }
    else
        click (spot::presetDisplay, 1, 1);

    click (spot::toms, 1, 2);
    EXPECT_TRUE (eventually ([&] { return hostSaid ("murl-host: window 2 set Mode to Toms"); }));
    ASSERT_EQ (closeAndWait(), "exited with 0");
    EXPECT_EQ (leftAt ("Mode", 1).toStdString(), "Basic") << open;
    EXPECT_EQ (leftAt ("Hold", 1).toStdString(), "50 ms") << open << ": what was typed is discarded";
}

INSTANTIATE_TEST_SUITE_P (WithAFieldOrTheBrowserOpen, TwoHostWindows, testing::Values ("field", "browser"));

// Two instances side by side, with nothing open at the start.
class TwoHostWindowsOpen : public HostWindow
{
protected:
    int windowsToOpen() const override { return 2; }
};

// The user turns to the right window by keyboard alone, as Alt+Tab or a focus that follows the mouse does, while the
// left window holds a knob's field: what is typed there never reaches the left instance.
TEST_F (TwoHostWindowsOpen, KeysTypedInTheOtherWindowStayOutOfTheField)
{
    click (spot::nothing, 1, 1);
    click (spot::hold, 2, 1);
    type ("3");
    focus.at (1)->forget();
    user ({ "windowfocus", "--sync", std::to_string (windows.at (1)) });
    ASSERT_TRUE (focus.at (1)->waitForFocus (1, 5s)) << "the focus stays out of window 2";
    type ("9");
    key ("Return");
    click (spot::toms, 1, 2); // the keys before it have been handled once the host tells of this
    EXPECT_TRUE (eventually ([&] { return hostSaid ("murl-host: window 2 set Mode to Toms"); }));
    ASSERT_EQ (closeAndWait(), "exited with 0");
    EXPECT_FALSE (hostSaid ("murl-host: window 1 set Hold"));
    EXPECT_EQ (leftAt ("Hold", 1).toStdString(), "50 ms");
    EXPECT_EQ (leftAt ("Hold", 2).toStdString(), "50 ms");
}

// A host may hide a plug-in's window and show it again on its own, as it does when its track is shown anew: that is
// no turn of the user's to the other window, and the field the user is typing in stays open.
TEST_F (TwoHostWindowsOpen, TheHostShowingTheOtherWindowAgainLeavesTheFieldOpen)
{
    click (spot::nothing, 1, 1);
    click (spot::hold, 2, 1);
    type ("3");
    const auto right = std::to_string (focus.at (1)->pluginWindow());
    user ({ "windowunmap", "--sync", right });
    user ({ "windowmap", "--sync", right });
    type ("9");
    key ("Return");
    EXPECT_TRUE (eventually ([&] { return hostSaid ("murl-host: window 1 set Hold to 39"); }));
    ASSERT_EQ (closeAndWait(), "exited with 0");
    EXPECT_EQ (leftAt ("Hold", 2).toStdString(), "50 ms");
}

// After a click in the right window, the wheel over the left window's knob turns that knob, not the right one's.
TEST_F (TwoHostWindowsOpen, TheWheelTurnsTheKnobOfTheWindowItIsOver)
{
    click (spot::nothing, 1, 2);
    int x = 0, y = 0;
    ASSERT_TRUE (client_windows::screenPosition (windows.at (0), x, y));
    user ({ "mousemove", std::to_string (x + spot::hold.x), std::to_string (y + spot::hold.y), "click", "--repeat", "3",
            "--delay", "80", "4" });
    EXPECT_TRUE (eventually ([&] { return hostSaid ("murl-host: window 1 set Hold to"); }));
    ASSERT_EQ (closeAndWait(), "exited with 0");
    EXPECT_NE (leftAt ("Hold", 1).toStdString(), "50 ms");
    EXPECT_EQ (leftAt ("Hold", 2).toStdString(), "50 ms");
}
} // namespace
