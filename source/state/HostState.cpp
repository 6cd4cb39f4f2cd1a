/*
 * Turns an instance's state into one XML tree, wrapped as binary for the host, and back again.
 * Writing captures the live parameters into the active slot's block first, then stores both blocks
 * as Base64 beside their bookkeeping and the engine settings. Reading decodes both slots into
 * local records before it touches the instance, so unusable data is refused with nothing changed.
 * Only then are blocks, settings, live parameters, bypass and slot bookkeeping set, in that order.
 * Tags and attribute names are shared by both directions and by projects already saved, so
 * changing one on either side loses stored values.
 */
#include "state/HostState.h"

#include "state/SlotTree.h"
#include "state/StateGuards.h"
#include "state/StoredXml.h"

#include <cmath>

namespace korvel::state
{
namespace
{
constexpr const char* slotLetters[] = { "A", "B" };
// Nine decimals bring typical normalised values back as the same float: 0.1f is written as
// 0.100000001 and parses to 0.1f again.
constexpr int baselineDecimals = 9;

const juce::String uiTag { "UI" };
const juce::String settingsTag { "MIXING_DEBLEED_EXPERIMENT" };
// Indexed by mode, 0 to 3, in step with modeCutoffDefaults; reordering the keys would hand stored
// cutoffs to other modes.
constexpr const char* cutoffKeys[] = { "cutoffBasicHz", "cutoffKickHz", "cutoffSnareHz", "cutoffTomsHz" };

juce::String flag (bool on) { return on ? "1" : "0"; }

// Looks at direct children only and returns the first match, or null. Only tags are matched this
// loosely; attribute names must match exactly.
const juce::XmlElement* findChildIgnoringCase (const juce::XmlElement& parent, const juce::String& tag)
{
    for (auto* child = parent.getFirstChildElement(); child != nullptr; child = child->getNextElement())
        if (child->getTagName().equalsIgnoreCase (tag))
            return child;

    return nullptr;
}

// Works on the normalised value, so 0.5 and above counts as on; a missing parameter counts as off.
bool isBypassOn (const juce::AudioProcessorValueTreeState& parameters)
{
    auto* bypass = parameters.getParameter (bypassId);
    return bypass != nullptr && bypass->getValue() >= 0.5f;
}

// One slot as the reader rebuilds it, before anything is applied.
struct DecodedSlot
{
    juce::MemoryBlock block;
    juce::ValueTree tree;
    juce::String presetPath { defaultPresetPath };
    std::vector<float> baseline;
    bool valid = false;
    bool dirty = false;
};

// slot.block first receives the stored bytes and ends as a fresh encoding of the tree read from
// them, so what is later applied is what passed readParameterState, not the raw input. After a
// failure the record may be half filled; the caller goes by the returned result.
bool decodeSlot (const juce::XmlElement& root, const juce::String& letter,
                 const juce::AudioProcessorValueTreeState& parameters, DecodedSlot& slot)
{
    const auto* stored = findChildIgnoringCase (root, "STATE_" + letter);

    if (stored == nullptr || !decodeBase64Block (stored->getAllSubText(), slot.block))
        return false;

    const auto xml = parseStoredXmlBinary (slot.block);

    if (xml == nullptr)
        return false;

    slot.tree = readParameterState (*xml, parameters, StoredState::hostStateSlot);
    return slot.tree.isValid() && encodeTree (slot.tree, slot.block);
}

// A slot's tree holds no bypass, which belongs to the instance; its baseline entry is the bypass being restored.
std::vector<float> baselineFromTree (const juce::ValueTree& tree, const WatchedParameters& watched, bool bypassOn)
{
    std::vector<float> baseline;

    for (int index = 0; index < watchedCount; ++index)
    {
        // A parameter the tree lacks counts as real value 0, not as its default: in a plain linear
        // range from -60 to 12 that gives 60 / 72, about 0.833.
        const auto child = tree.getChildWithProperty (idProperty, watched.idAt (index));
        const auto real = child.isValid() ? (double) child.getProperty (valueProperty, 0.0) : 0.0;
        float normalised = 0.0f;

        if (auto* parameter = watched.parameterAt (index))
        {
            const auto& range = parameter->getNormalisableRange();
            normalised = range.convertTo0to1 (range.snapToLegalValue ((float) real));
        }

        // Pushed even when the parameter is missing, as 0, so that every entry stays at its
        // watched index.
        baseline.push_back (normalised);
    }

    if (const auto bypassIndex = watched.indexOf (bypassId); bypassIndex >= 0)
        baseline[(size_t) bypassIndex] = bypassOn ? 1.0f : 0.0f;

    return baseline;
}

// Needs a slot whose tree is valid, since the fallback baseline is computed from it. The path
// comes from the "Path" attribute, then from the shorter one, then stays at the default.
void readBookkeeping (const juce::XmlElement& root, const juce::XmlElement* ui, const juce::String& letter,
                      const WatchedParameters& watched, bool bypassOn, DecodedSlot& slot)
{
    const bool hasBaseline = ui != nullptr && ui->getBoolAttribute ("hasBaseline" + letter, false);

    if (root.hasAttribute ("preset" + letter + "Path"))
        slot.presetPath = root.getStringAttribute ("preset" + letter + "Path");
    else if (root.hasAttribute ("preset" + letter))
        slot.presetPath = root.getStringAttribute ("preset" + letter);

    juce::StringArray tokens;

    if (ui != nullptr)
        tokens.addTokens (ui->getStringAttribute ("baseline" + letter + "01"), ",", "");

    // The stored list is taken whole or not at all: the flag must be set and the count must match,
    // because values are assigned to parameters by position alone.
    if (hasBaseline && tokens.size() == watchedCount)
    {
        std::vector<float> parsed;

        for (const auto& token : tokens)
        {
            double number = 0.0;

            // Stopping here leaves parsed too short, so one unreadable token sends the whole list
            // to the fallback below.
            if (!parseStrictNumber (token, number))
                break;

            parsed.push_back ((float) juce::jlimit (0.0, 1.0, number));
        }

        if ((int) parsed.size() == watchedCount)
        {
            slot.baseline = std::move (parsed);
            // The dirty mark is taken only together with the stored baseline it was judged
            // against; ui cannot be null here, as hasBaseline would be false.
            slot.dirty = ui->getBoolAttribute ("dirty" + letter, false);
            return;
        }
    }

    slot.baseline = baselineFromTree (slot.tree, watched, bypassOn);
    slot.dirty = false;
}

// A null settingsXml sets the defaults instead of leaving the current settings, so a state without
// this element does not inherit what the instance had before.
void readSettings (const juce::XmlElement* settingsXml, MixingDebleedSettings& settings)
{
    settings.setSnarePlus (settingsXml == nullptr || settingsXml->getBoolAttribute ("snarePlus", true));

    for (int mode = 0; mode < 4; ++mode)
    {
        const auto fallbackDefault = (double) modeCutoffDefaults[(size_t) mode];
        auto value = fallbackDefault;

        if (settingsXml != nullptr)
        {
            // A single "cutoffHz" stands in for each mode whose own key is absent. With cutoffHz
            // and cutoffKickHz stored, mode 1 takes its own value and the other three take the
            // shared one, each limited to the allowed range.
            const auto fallback = settingsXml->hasAttribute ("cutoffHz") ? settingsXml->getDoubleAttribute ("cutoffHz")
                                                                         : fallbackDefault;
            value = settingsXml->getDoubleAttribute (cutoffKeys[mode], fallback);
        }

        // Finiteness is tested before limiting because NaN fails both comparisons in jlimit and
        // would come through unchanged.
        value = std::isfinite (value) ? juce::jlimit ((double) modeCutoffMinimumHz, (double) modeCutoffMaximumHz, value)
                                      : fallbackDefault;
        settings.setModeCutoffHz (mode, (float) value);
    }

    settings.setEnabled (settingsXml == nullptr || settingsXml->getBoolAttribute ("enabled", true));

    for (size_t index = 0; index < engineValueCount; ++index)
    {
        const auto& row = engineValueRows[index];
        const juce::String key (row.key.data(), row.key.size());
        auto value
            = settingsXml != nullptr ? settingsXml->getDoubleAttribute (key, row.defaultValue) : row.defaultValue;

        if (!std::isfinite (value))
            value = row.defaultValue;

        settings.setNewEngineValue ((int) index,
                                    (float) juce::jlimit ((double) row.minimum, (double) row.maximum, value));
    }
}
} // namespace

std::unique_ptr<juce::XmlElement> createHostStateXml (HostStateParts parts)
{
    auto& slots = parts.slots;
    auto root = std::make_unique<juce::XmlElement> (hostStateRoot);

    root->setAttribute ("isStateA", flag (slots.isSlotAActive()));
    root->setAttribute ("globalBypassOn", flag (isBypassOn (parts.parameters)));
    root->setAttribute ("presetAPath", slots.getSlotPresetPath (0));
    root->setAttribute ("presetBPath", slots.getSlotPresetPath (1));
    root->setAttribute ("presetA", slots.getSlotPresetPath (0));
    root->setAttribute ("presetB", slots.getSlotPresetPath (1));
    root->setAttribute ("uiShortcutsEnabled", flag (slots.uiShortcutsEnabled));

    // Must precede the loop below, which encodes the blocks; otherwise the active slot would be
    // saved as it was last captured. Saving therefore changes the slots object.
    slots.captureSlotState (slots.blockOf (slots.activeSlot()));

    for (int slot = 0; slot < 2; ++slot)
        root->createNewChildElement (juce::String ("STATE_") + slotLetters[slot])
            ->addTextElement (slots.blockOf (slot).toBase64Encoding());

    auto* ui = root->createNewChildElement (uiTag);

    for (int slot = 0; slot < 2; ++slot)
        ui->setAttribute (juce::String ("dirty") + slotLetters[slot], flag (slots.isSlotDirty (slot)));

    // The flag is stored apart from the values because the reader ignores a baseline list whose
    // flag is not set.
    for (int slot = 0; slot < 2; ++slot)
        ui->setAttribute (juce::String ("hasBaseline") + slotLetters[slot], flag (slots.slotHasBaseline (slot)));

    for (int slot = 0; slot < 2; ++slot)
    {
        juce::StringArray values;

        for (auto value : slots.getSlotBaseline (slot))
            values.add (juce::String ((double) value, baselineDecimals));

        ui->setAttribute (juce::String ("baseline") + slotLetters[slot] + "01", values.joinIntoString (","));
    }

    auto* settingsXml = root->createNewChildElement (settingsTag);
    settingsXml->setAttribute ("enabled", flag (parts.settings.isEnabled()));
    settingsXml->setAttribute ("snarePlus", flag (parts.settings.isSnarePlusEnabled()));

    for (int mode = 0; mode < 4; ++mode)
        settingsXml->setAttribute (cutoffKeys[mode], (double) parts.settings.getModeCutoffHz (mode));

    for (size_t index = 0; index < engineValueCount; ++index)
        settingsXml->setAttribute (juce::String (engineValueRows[index].key.data(), engineValueRows[index].key.size()),
                                   (double) parts.settings.getNewEngineValue ((int) index));

    // Stored for information: readHostState makes no decision by it.
    root->setAttribute ("pluginVersion", pluginVersionText);
    return root;
}

void writeHostState (HostStateParts parts, juce::MemoryBlock& destination)
{
    if (auto xml = createHostStateXml (parts))
        juce::AudioProcessor::copyXmlToBinary (*xml, destination);
}

bool readHostState (HostStateParts parts, const void* data, size_t sizeInBytes)
{
    auto root = parseStoredXmlBinary (data, sizeInBytes);

    if (root == nullptr
        || !(root->getTagName().equalsIgnoreCase (hostStateRoot)
             || root->getTagName().equalsIgnoreCase (legacyHostStateRoot)))
        return false;

    const auto& watched = parts.slots.getWatched();
    const auto* ui = findChildIgnoringCase (*root, uiTag);
    std::array<DecodedSlot, 2> decoded;
    // A state without this attribute keeps the instance's present bypass. It is read before any
    // parameter changes, and the fallback baselines use the same value.
    const bool bypassOn = root->getBoolAttribute ("globalBypassOn", isBypassOn (parts.parameters));

    for (int slot = 0; slot < 2; ++slot)
    {
        auto& record = decoded[(size_t) slot];
        record.valid = decodeSlot (*root, slotLetters[slot], parts.parameters, record);

        if (record.valid)
            readBookkeeping (*root, ui, slotLetters[slot], watched, bypassOn, record);
    }

    // One usable slot is enough. This is the last refusal; from here on the instance is changed.
    if (!decoded[0].valid && !decoded[1].valid)
        return false;

    // A missing "isStateA" means A. The named slot is kept if it decoded, otherwise the other one
    // becomes active: with B named but only A valid, activeA is !false, so A.
    const bool namedA = !(root->hasAttribute ("isStateA") && !root->getBoolAttribute ("isStateA"));
    const bool activeA = namedA ? decoded[0].valid : !decoded[1].valid;

    // The whole record is copied, so the unusable slot also gets the other's preset path, dirty
    // mark and baseline, which belong to that block.
    if (!decoded[0].valid)
        decoded[0] = decoded[1];
    else if (!decoded[1].valid)
        decoded[1] = decoded[0];

    auto& slots = parts.slots;

    // Only the blocks are moved out; the path, dirty mark and baseline in each record are still
    // needed by the last loop.
    for (int slot = 0; slot < 2; ++slot)
        slots.blockOf (slot) = std::move (decoded[(size_t) slot].block);

    // Comes before applySlotState below, where activeSlot() picks the block to apply.
    slots.setActiveSlot (activeA);
    slots.uiShortcutsEnabled = !root->hasAttribute ("uiShortcutsEnabled")
                               || root->getStringAttribute ("uiShortcutsEnabled").getIntValue() != 0;

    readSettings (findChildIgnoringCase (*root, settingsTag), parts.settings);

    slots.applySlotState (slots.blockOf (slots.activeSlot()));

    // Set separately, after the slot is applied, because the slot trees carry no bypass.
    if (auto* bypass = parts.parameters.getParameter (bypassId))
        bypass->setValueNotifyingHost (bypassOn ? 1.0f : 0.0f);

    for (int slot = 0; slot < 2; ++slot)
    {
        const auto& record = decoded[(size_t) slot];
        slots.setSlotInfo (slot, record.presetPath, record.dirty, true, record.baseline);
    }

    slots.markInactiveSlotSeeded();
    return true;
}
} // namespace korvel::state
