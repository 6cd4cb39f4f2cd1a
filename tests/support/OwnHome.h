#pragma once

// A home folder of the test process's own, for POSIX systems. The built bundle brings its own copy of the
// framework, which finds the presets folder under $HOME, so only the environment can keep it, and every program a
// test starts, away from a user's files.
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace testing_support
{
// Made first thing in main, before the framework or the bundle look at the environment: a new, empty folder that
// becomes HOME for this process and the processes it starts, removed again at the end. It is made inside the folder
// that ctest names as HOME when that holds the build's marker, so that what a test leaves behind stays in the build
// tree; a test program started by hand makes it in the temporary folder instead, never inside the user's home.
class OwnHome
{
public:
    static constexpr const char* markerName = ".murl-test-homes";

    OwnHome()
    {
        const auto* given = std::getenv ("HOME");
        const auto insideTheBuild
            = given != nullptr && std::filesystem::exists (std::filesystem::path (given) / markerName);
        const auto parent = insideTheBuild ? std::filesystem::path (given) : std::filesystem::temp_directory_path();

        auto pattern = (parent / "home-XXXXXX").string();
        if (mkdtemp (pattern.data()) == nullptr)
            throw std::runtime_error ("cannot make a home for the tests in " + parent.string());
        made() = pattern;

        // A program started by hand on a desktop still needs the cookie of the user's screen, which X keeps in
        // the home unless told otherwise.
        if (given != nullptr && std::getenv ("XAUTHORITY") == nullptr
            && std::filesystem::exists (std::filesystem::path (given) / ".Xauthority"))
            setenv ("XAUTHORITY", (std::filesystem::path (given) / ".Xauthority").c_str(), 1);

        setenv ("HOME", pattern.c_str(), 1);
        // These would name folders of the user's whatever HOME says; without them each falls back below HOME.
        for (const auto* variable : { "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME" })
            unsetenv (variable);
    }

    ~OwnHome()
    {
        std::error_code ignored;
        std::filesystem::remove_all (made(), ignored);
    }

    OwnHome (const OwnHome&) = delete;
    OwnHome& operator= (const OwnHome&) = delete;

    // Whether a path lies inside the folder this process made: a test that wants a first start may empty only that.
    static bool holds (const std::filesystem::path& path)
    {
        const auto inside
            = std::filesystem::weakly_canonical (path).lexically_relative (std::filesystem::weakly_canonical (made()));
        return !made().empty() && !inside.empty() && *inside.begin() != "..";
    }

private:
    static std::filesystem::path& made()
    {
        static std::filesystem::path path;
        return path;
    }
};
} // namespace testing_support
