#include "FuzzEnvironment.h"
#include "state/FactoryPresets.h"

#include <cstddef>
#include <cstdint>

// The shipped-preset manifest as the synchronisation finds it in the presets root. A user preset and a file beside
// the root stand where a wrong deletion would hit them; losing either is a finding like a crash.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    using namespace korvel::state;
    static auto& environment = fuzzing::Environment::get();
    static const auto root = environment.base().getChildFile ("Presets");
    static const auto userPreset = root.getChildFile (userFolderName).getChildFile ("Mine.kor");
    static const auto outside = environment.base().getChildFile ("Outside.kor");

    for (const auto& kept : { userPreset, outside })
        if (!kept.existsAsFile() && !(kept.getParentDirectory().createDirectory() && kept.replaceWithText ("kept")))
            __builtin_trap();

    if (!root.getChildFile (shippedManifestName).replaceWithData (data, size))
        __builtin_trap();

    syncShippedPresets (root, getShippedPresets());

    for (const auto& kept : { userPreset, outside })
        if (kept.loadFileAsString() != "kept")
            __builtin_trap();

    return 0;
}
