#include "BenchAppData.h"
#include "processing/MURLAPAudioProcessor.h"

#include <benchmark/benchmark.h>

// What listing the presets costs, which the window does at every opening of the browser, every step and every save:
// it must grow with the number of presets, not its square. The argument is the number of user presets, named as a
// user names variations of one preset; in the second benchmark each name also has the form that an earlier
// version's temporary files had, beside the preset it would have been written for.
namespace
{
void listPresets (benchmark::State& state, const juce::String& stem, int digits)
{
    BenchAppData appData;
    MURLAPAudioProcessor processor;
    auto& library = processor.getPresetLibrary();
    const auto user = library.getUserFolder();
    const auto preset = user.getChildFile ("Groove.kor");
    juce::String id;
    library.saveUserPreset ("Groove", id);

    const auto count = (int) state.range (0);
    for (int i = 1; i <= count; ++i)
        preset.copyFileTo (user.getChildFile (stem + juce::String (i).paddedLeft ('0', digits) + ".kor"));

    for (auto _ : state)
        benchmark::DoNotOptimize (library.listPresetIds().size());
    state.SetComplexityN (state.range (0));
}

void listPresetsNamedLikeTempo (benchmark::State& state) { listPresets (state, "Groove_tempo ", 5); }
void listPresetsNamedLikeFormerTemporaryFiles (benchmark::State& state) { listPresets (state, "Groove_temp", 0); }
} // namespace

BENCHMARK (listPresetsNamedLikeTempo)
    ->RangeMultiplier (10)
    ->Range (100, 10000)
    ->Unit (benchmark::kMillisecond)
    ->Complexity();
BENCHMARK (listPresetsNamedLikeFormerTemporaryFiles)
    ->RangeMultiplier (10)
    ->Range (100, 10000)
    ->Unit (benchmark::kMillisecond)
    ->Complexity();
