// murl-host: loads the built plug-in as a host would, sends drums through it and writes the result.
//   murl-host [--print-parameters] <MURL.vst3> [in.wav [out.wav]]
// Without in.wav it synthesises a snare track with kick and hi-hat bleed. With a screen, and not under CI, it
// then opens the plug-in's window with the audio looping through it until the window is closed.

#include "DrumLoop.h"
#include "LoopPlayer.h"
#include "OfflineRender.h"
#include "PluginHost.h"
#include "PluginWindows.h"
#include "WavFiles.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <filesystem>
#include <iostream>

#if JUCE_LINUX
#include "XErrors.h"
#endif

namespace
{
constexpr int blockSize = 512;
constexpr double synthesisedRate = 48000.0;

// Returns the exit code as well as printing, so that run can report and leave in one statement.
int fail (const juce::String& line)
{
    std::cerr << "murl-host: " << line << std::endl;
    return 1;
}

// Any non-empty value of the first two variables turns the window off, even "0".
bool windowWanted()
{
    if (juce::SystemStats::getEnvironmentVariable ("CI", {}).isNotEmpty()
        || juce::SystemStats::getEnvironmentVariable ("MURL_HOST_NO_WINDOW", {}).isNotEmpty())
        return false;
#if JUCE_LINUX
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
#else
    return true;
#endif
}

constexpr auto usage = "usage: murl-host [--print-parameters] <MURL.vst3> [in.wav [out.wav]]";

void printUsage()
{
    std::cout << usage << "\n"
              << "  Plays in.wav, or a drum loop it synthesises beside the bundle, through the plug-in and writes the\n"
                 "  result to out.wav, or beside the input with -murl added to its name. With a screen, and not under\n"
                 "  CI, it then opens the plug-in's window with the audio looping through it until the window closes.\n"
                 "  --print-parameters  once the window closes, print where each parameter was left\n"
              << std::flush;
}

juce::File argumentFile (const juce::String& argument)
{
    // An absolute path passes through unchanged; a relative one is resolved against the working
    // directory.
    return juce::File::getCurrentWorkingDirectory().getChildFile (argument);
}

// Whether the two name one file on disk, whatever links or folders lead to it.
bool sameFile (const juce::File& a, const juce::File& b)
{
    // With an error code, equivalent returns false instead of throwing when a file does not exist,
    // which is normal for an output not yet written.
    std::error_code error;
    return a == b
           || std::filesystem::equivalent (std::filesystem::path (a.getFullPathName().toStdString()),
                                           std::filesystem::path (b.getFullPathName().toStdString()), error);
}

// Does the whole job and returns the exit code. Arguments, input and output path are checked
// before the plug-in is loaded, the offline render is written before any window opens, and a run
// without a window ends there.
int run (juce::StringArray args)
{
    if (args.contains ("--help") || args.contains ("-h"))
    {
        printUsage();
        return 0;
    }
    const bool printParameters = args.contains ("--print-parameters");
    args.removeString ("--print-parameters");
    // The known option is already removed, so whatever still starts with two dashes is unknown. A
    // single dash passes as a file name.
    for (const auto& arg : args)
        if (arg.startsWith ("--"))
            return fail ("no option " + arg + "; " + usage);
    if (args.size() < 1 || args.size() > 3)
        return fail (usage);

    const auto bundle = argumentFile (args[0]);
    juce::String error;

    murlhost::Audio input;
    juce::File inputFile, outputFile;
    const bool synthesised = args.size() == 1;
    if (!synthesised)
    {
        inputFile = argumentFile (args[1]);
        auto read = murlhost::readWav (inputFile, error);
        if (!read)
            return fail (error);
        input = std::move (*read);
        // The default lands in the input's folder, not the working directory: takes/snare.wav
        // gives takes/snare-murl.wav.
        outputFile = args.size() == 3
                         ? argumentFile (args[2])
                         : inputFile.getSiblingFile (inputFile.getFileNameWithoutExtension() + "-murl.wav");
    }
    else
    {
        input = { murlhost::synthesiseDrumLoop (synthesisedRate), synthesisedRate };
        inputFile = bundle.getSiblingFile ("drum-loop.wav");
        outputFile = bundle.getSiblingFile ("drum-loop-murl.wav");
    }

    // Checked before anything is written, since the output could reach the input through a link
    // under another name.
    if (sameFile (outputFile, inputFile))
        return fail ("will not overwrite the input " + inputFile.getFullPathName() + "; name another output file");
    if (const auto why = murlhost::whyNotWritable (outputFile); why.isNotEmpty())
        return fail (why);

    // Loading waits until the input is read because the plug-in is created at the input's sample
    // rate.
    auto loaded = murlhost::loadPlugin (bundle, input.sampleRate, blockSize);
    if (loaded.instance == nullptr)
        return fail (loaded.error);
    auto& plugin = *loaded.instance;

    // Written only now, so that a bundle that does not load leaves nothing beside it.
    if (synthesised)
    {
        if (!murlhost::writeWav (inputFile, input, error))
            return fail (error);
        std::cout << "murl-host: synthesised a drum loop with hi-hat bleed: " << inputFile.getFullPathName()
                  << std::endl;
    }

    // The bus layout has to be settled before prepareToPlay, as a plug-in sizes its processing for
    // the channels it has then.
    if (!murlhost::useChannels (plugin, input.samples.getNumChannels()))
        return fail ("the plug-in takes mono or stereo; " + inputFile.getFileName() + " has "
                     + juce::String (input.samples.getNumChannels()) + " channels");

    plugin.prepareToPlay (input.sampleRate, blockSize);
    // Read after preparing, because a plug-in may work out its latency from the sample rate. It is
    // used here only for the message; renderAligned asks for it again.
    const auto latency = plugin.getLatencySamples();
    const murlhost::Audio output { murlhost::renderAligned (plugin, input.samples, blockSize), input.sampleRate };
    // Ends the offline pass; the player prepares the plug-in afresh for live playing.
    plugin.releaseResources();
    if (!murlhost::writeWav (outputFile, output, error))
        return fail (error);

    std::cout << "murl-host: " << loaded.description.name << " " << loaded.description.version << " by "
              << loaded.description.manufacturerName << ", latency " << latency << " samples taken out" << std::endl;
    std::cout << "murl-host: wrote " << outputFile.getFullPathName() << std::endl;

    if (!windowWanted())
        return 0;

    // This function owns the editor, and the plug-in, declared earlier, outlives it on every
    // return.
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
    if (editor == nullptr)
        return fail ("the plug-in has no window");

    murlhost::LoopPlayer player (plugin, input.samples, input.sampleRate);
    std::cout << "murl-host: " << player.start() << "; close the window to quit" << std::endl;
    // The windows only borrow this editor. Any further instances get the same rate, block size and
    // channel count as the first.
    murlhost::PluginWindows windows (*editor, murlhost::windowsWanted(), bundle, input.sampleRate, blockSize,
                                     input.samples.getNumChannels());
    // Blocks here until a window's close button stops the loop; with several windows, closing any
    // one ends them all.
    juce::MessageManager::getInstance()->runDispatchLoop();
    // Stops the audio first, so that no block is being processed while the parameters are read and
    // the windows taken down.
    player.stop();
    // Where the user left the plug-in, for whoever drove its window.
    if (printParameters)
    {
        for (auto* parameter : plugin.getParameters())
            std::cout << "murl-host: left " << parameter->getName (64) << " at " << parameter->getCurrentValueAsText()
                      << std::endl;
        // Has to come before the windows close, while the other instances still hold the values
        // the user left.
        windows.sayWhereOthersWereLeft();
    }
    // Detaches the editor from its window before the next line deletes it.
    windows.close();
    editor.reset();
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    // Sets up the message thread that plug-in loading and windows rely on. It lives until main
    // returns, after everything in run is destroyed.
    const juce::ScopedJuceInitialiser_GUI gui;
#if JUCE_LINUX
    murlhost::carryOnAfterXErrors();
#endif
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));
    return run (args);
}
