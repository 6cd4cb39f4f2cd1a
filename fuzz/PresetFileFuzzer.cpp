#include "FuzzEnvironment.h"
#include "RoundTrip.h"
#include "processing/MURLAPAudioProcessor.h"

#include <cstddef>
#include <cstdint>

// A preset file in the user folder, resolved and loaded as the window loads a preset the user picked. What loads
// must save and load again.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    [[maybe_unused]] static auto& environment = fuzzing::Environment::get();
    static auto& processor = *new MURLAPAudioProcessor();
    static auto& reader = *new MURLAPAudioProcessor();
    auto& library = processor.getPresetLibrary();
    static const auto file = library.getUserFolder().getChildFile ("Fuzzed.kor");

    if (!file.replaceWithData (data, size))
        __builtin_trap();

    if (library.loadPresetFile (library.resolvePresetFile ("User/Fuzzed")))
        fuzzing::requireRoundTrip (processor, reader);

    return 0;
}
