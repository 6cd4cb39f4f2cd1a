// murl-host: loads the built plug-in as a host would, sends drums through it and writes the result.
//   murl-host <MURL.vst3> [in.wav [out.wav]]
// Without in.wav it synthesises a snare track with kick and hi-hat bleed. With a screen, and not under CI, it
// then opens the plug-in's window with the audio looping through it until the window is closed.

#include "DrumLoop.h"
#include "LoopPlayer.h"
#include "OfflineRender.h"
#include "PluginHost.h"
#include "PluginWindows.h"
#include "WavFiles.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <iostream>

#if JUCE_LINUX
#include "XErrors.h"
#endif

namespace
{
constexpr int blockSize = 512;
constexpr double synthesisedRate = 48000.0;

int fail (const juce::String& line)
{
    std::cerr << "murl-host: " << line << std::endl;
    return 1;
}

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

juce::File argumentFile (const juce::String& argument)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (argument);
}

int run (const juce::StringArray& args)
{
    if (args.size() < 1 || args.size() > 3)
        return fail ("usage: murl-host <MURL.vst3> [in.wav [out.wav]]");

    const auto bundle = argumentFile (args[0]);
    juce::String error;

    murlhost::Audio input;
    juce::File inputFile, outputFile;
    if (args.size() >= 2)
    {
        inputFile = argumentFile (args[1]);
        auto read = murlhost::readWav (inputFile, error);
        if (!read)
            return fail (error);
        input = std::move (*read);
        outputFile = args.size() == 3
                         ? argumentFile (args[2])
                         : inputFile.getSiblingFile (inputFile.getFileNameWithoutExtension() + "-murl.wav");
    }
    else
    {
        input = { murlhost::synthesiseDrumLoop (synthesisedRate), synthesisedRate };
        inputFile = bundle.getSiblingFile ("drum-loop.wav");
        outputFile = bundle.getSiblingFile ("drum-loop-murl.wav");
        if (!murlhost::writeWav (inputFile, input, error))
            return fail (error);
        std::cout << "murl-host: synthesised a drum loop with hi-hat bleed: " << inputFile.getFullPathName()
                  << std::endl;
    }

    if (outputFile == inputFile || (outputFile.exists() && outputFile.getLinkedTarget() == inputFile.getLinkedTarget()))
        return fail ("will not overwrite the input " + inputFile.getFullPathName() + "; name another output file");
    if (const auto why = murlhost::whyNotWritable (outputFile); why.isNotEmpty())
        return fail (why);

    auto loaded = murlhost::loadPlugin (bundle, input.sampleRate, blockSize);
    if (loaded.instance == nullptr)
        return fail (loaded.error);
    auto& plugin = *loaded.instance;

    if (!murlhost::useChannels (plugin, input.samples.getNumChannels()))
        return fail ("the plug-in takes mono or stereo; " + inputFile.getFileName() + " has "
                     + juce::String (input.samples.getNumChannels()) + " channels");

    plugin.prepareToPlay (input.sampleRate, blockSize);
    const auto latency = plugin.getLatencySamples();
    const murlhost::Audio output { murlhost::renderAligned (plugin, input.samples, blockSize), input.sampleRate };
    plugin.releaseResources();
    if (!murlhost::writeWav (outputFile, output, error))
        return fail (error);

    std::cout << "murl-host: " << loaded.description.name << " " << loaded.description.version << " by "
              << loaded.description.manufacturerName << ", latency " << latency << " samples taken out" << std::endl;
    std::cout << "murl-host: wrote " << outputFile.getFullPathName() << std::endl;

    if (!windowWanted())
        return 0;

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
    if (editor == nullptr)
        return fail ("the plug-in has no window");

    murlhost::LoopPlayer player (plugin, input.samples, input.sampleRate);
    std::cout << "murl-host: " << player.start() << "; close the window to quit" << std::endl;
    murlhost::PluginWindows windows (*editor, murlhost::windowsWanted(), bundle, input.sampleRate, blockSize,
                                     input.samples.getNumChannels());
    juce::MessageManager::getInstance()->runDispatchLoop();
    player.stop();
    // Where the user left the plug-in, for whoever drove its window.
    for (auto* parameter : plugin.getParameters())
        std::cout << "murl-host: left " << parameter->getName (64) << " at " << parameter->getCurrentValueAsText()
                  << std::endl;
    windows.sayWhereOthersWereLeft();
    windows.close();
    editor.reset();
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI gui;
#if JUCE_LINUX
    murlhost::carryOnAfterXErrors();
#endif
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));
    return run (args);
}
