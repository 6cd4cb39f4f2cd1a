#include "BenchAppData.h"
#include "processing/MURLAPAudioProcessor.h"
#include "toolkit/controls/BarButton.h"
#include "toolkit/look/EmbeddedFonts.h"

#include <benchmark/benchmark.h>

// What outside input of an unusual size costs: restoring a host state whose slots repeat a parameter element many
// times over, restoring a host state and loading a preset whose parameter root carries many attributes, and painting
// the preset display with a path far longer than it can show. Each must grow with the size of the input, not its
// square; the argument is the number of repeats, of attributes, or of characters.
namespace
{
// The processor's own state, both slots replaced by the given slot block.
juce::MemoryBlock stateWithBothSlots (MURLAPAudioProcessor& processor, const juce::MemoryBlock& slotBlock)
{
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    auto state = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());

    for (const auto* tag : { "STATE_A", "STATE_B" })
        if (auto* stored = state->getChildByName (tag))
        {
            stored->deleteAllTextElements();
            stored->addTextElement (slotBlock.toBase64Encoding());
        }

    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*state, block);
    return block;
}

// The processor's own state, both slots replaced by one parameter element written `repeats` times.
juce::MemoryBlock stateWithRepeatedElements (MURLAPAudioProcessor& processor, int repeats)
{
    juce::XmlElement slot ("MURLParams");
    for (int i = 0; i < repeats; ++i)
    {
        auto* param = slot.createNewChildElement ("PARAM");
        param->setAttribute ("id", "Threshold");
        param->setAttribute ("value", "-18.0");
    }
    juce::MemoryBlock slotBlock;
    juce::AudioProcessor::copyXmlToBinary (slot, slotBlock);
    return stateWithBothSlots (processor, slotBlock);
}

void restoreStateWithRepeatedElements (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    BenchAppData appData;
    MURLAPAudioProcessor processor;
    const auto block = stateWithRepeatedElements (processor, (int) state.range (0));

    for (auto _ : state)
        processor.setStateInformation (block.getData(), (int) block.getSize());
    state.SetComplexityN (state.range (0));
}

// A parameter root with `count` attributes: each of its own name, the names falling in order (the framework keeps
// names in a sorted table, so falling names are the dearest to add), or all of one name.
juce::String rootWithAttributes (int count, bool distinctNames)
{
    juce::String text ("<MURLParams");

    for (int i = 0; i < count; ++i)
    {
        const int rank = distinctNames ? count - i : 0;
        text << " a";

        for (const int place : { 26 * 26 * 26, 26 * 26, 26, 1 })
            text << (char) ('a' + rank / place % 26);

        text << "=\"1\"";
    }

    return text + "><PARAM id=\"Threshold\" value=\"-18.0\"/></MURLParams>";
}

// The processor's own state, both slots replaced by a parameter root with many attributes.
juce::MemoryBlock stateWithRootAttributes (MURLAPAudioProcessor& processor, int count, bool distinctNames)
{
    // Wrapped as the framework wraps a document, straight from the text: parsing it here would cost what the
    // benchmark measures the refusal of.
    const auto text = rootWithAttributes (count, distinctNames);
    juce::MemoryOutputStream slot;
    slot.writeInt (0x21324356);
    slot.writeInt ((int) text.getNumBytesAsUTF8());
    slot.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    slot.writeByte (0);
    return stateWithBothSlots (processor, slot.getMemoryBlock());
}

void restoreStateWithRootAttributes (benchmark::State& state, bool distinctNames)
{
    juce::ScopedJuceInitialiser_GUI gui;
    BenchAppData appData;
    MURLAPAudioProcessor processor;
    const auto block = stateWithRootAttributes (processor, (int) state.range (0), distinctNames);

    for (auto _ : state)
        processor.setStateInformation (block.getData(), (int) block.getSize());
    state.SetComplexityN (state.range (0));
}

void loadPresetWithRootAttributes (benchmark::State& state, bool distinctNames)
{
    juce::ScopedJuceInitialiser_GUI gui;
    BenchAppData appData;
    MURLAPAudioProcessor processor;
    auto& library = processor.getPresetLibrary();
    const auto file = library.getUserFolder().getChildFile ("Attributes.kor");
    file.replaceWithText (rootWithAttributes ((int) state.range (0), distinctNames));

    for (auto _ : state)
        library.loadPresetFile (file.getFullPathName());
    state.SetComplexityN (state.range (0));
}

void rootAttributeCounts (benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg (900)->Arg (9000)->Arg (90000)->Unit (benchmark::kMillisecond);
}

void paintPresetDisplayWithLongText (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    BarButton button ("Kick " + juce::String::repeatedString ("Natural Decay ", (int) state.range (0) / 14),
                      EmbeddedFonts::mediumFont (14.0f));
    button.setSize (180, 30);
    button.setFlatStyle();
    button.getProperties().set ("isPresetDisplay", true);
    juce::Image image (juce::Image::ARGB, 180, 30, true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        button.paintEntireComponent (g, false);
    }
    state.SetComplexityN (state.range (0));
}
} // namespace

BENCHMARK (restoreStateWithRepeatedElements)
    ->RangeMultiplier (10)
    ->Range (1000, 100000)
    ->Unit (benchmark::kMillisecond)
    ->Complexity();
// Past 1,000 different names a document is refused before it is parsed, so the distinct-name runs fit no one curve.
BENCHMARK_CAPTURE (restoreStateWithRootAttributes, distinctNames, true)->Apply (rootAttributeCounts);
BENCHMARK_CAPTURE (restoreStateWithRootAttributes, oneName, false)->Apply (rootAttributeCounts)->Complexity();
BENCHMARK_CAPTURE (loadPresetWithRootAttributes, distinctNames, true)->Apply (rootAttributeCounts);
BENCHMARK_CAPTURE (loadPresetWithRootAttributes, oneName, false)->Apply (rootAttributeCounts)->Complexity();
BENCHMARK (paintPresetDisplayWithLongText)
    ->RangeMultiplier (10)
    ->Range (100, 1000000)
    ->Unit (benchmark::kMicrosecond)
    ->Complexity();
