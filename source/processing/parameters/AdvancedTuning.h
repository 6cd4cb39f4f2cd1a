#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <string_view>

// The advanced panel's tuning values: knobs of the detector, the gate, the old de-bleed path, the waveform display
// and the per-mode detector bands. They live in memory only and start at their defaults in every instance.
// The message thread writes them; the audio thread reads each value once per chunk, relaxed and tear-free.

// In the order of the panel's knobs.
enum class TuningId
{
    relMs,
    relShape,
    cutHz,
    debRel,
    retrig,
    strTrim,
    cymBias,
    hfExp,
    wThick,
    wRound,
    graphSpd,
    shellDb,
    retRej,
    scBias,
    snrBody,
    snrCrk,
    subVeto,
    onsetReq,
    evtConf,
    decayWt,
    influence,
    kickBdHz,
    kickBdDb,
    kickSnrHz,
    kickSnrMixDb,
    kickSnrLiveDb,
    kickTomHz,
    kickTomMixDb,
    kickTomLiveDb,
    snareBdHz,
    snareBdDb,
    snareCrkHz,
    snareCrkDb,
    snareKikHz,
    snareKikMixDb,
    snareKikLiveDb,
    snareTomHz,
    snareTomMixDb,
    snareTomLiveDb,
    tomsBdHz,
    tomsBdDb,
    tomsSnrHz,
    tomsSnrMixDb,
    tomsSnrLiveDb,
    tomsKikHz,
    tomsKikMixDb,
    tomsKikLiveDb,
    count
};

constexpr std::size_t tuningCount = static_cast<std::size_t> (TuningId::count);

// One tuning value: its member name, the caption of its knob, where it starts, where it is clamped, how its knob
// steps and reads, and the panel page that shows it.
struct TuningRow
{
    TuningId id;
    std::string_view name;
    std::string_view caption;
    float defaultValue;
    float minimum;
    float maximum;
    float step;
    std::string_view unit;
    int page;
    bool showsSecondsFrom1000Ms;
};

// clang-format off
inline constexpr std::array<TuningRow, tuningCount> tuningRows { {
    { TuningId::relMs,          "relMs",          "REL MS",      50.0f,    1.0f,   300.0f,  1.0f,  "ms", 1, true  },
    { TuningId::relShape,       "relShape",       "REL SHAPE",   0.0f,     0.0f,   100.0f,  1.0f,  "%",  1, false },
    { TuningId::cutHz,          "cutHz",          "CUT Hz",      330.0f,   250.0f, 6000.0f, 1.0f,  "Hz", 1, false },
    { TuningId::debRel,         "debRel",         "DEB REL",     70.0f,    10.0f,  300.0f,  1.0f,  "ms", 1, true  },
    { TuningId::retrig,         "retrig",         "RETRIG",      3.0f,     0.0f,   40.0f,   0.1f,  "ms", 1, false },
    { TuningId::strTrim,        "strTrim",        "STR TRIM",    100.0f,   0.0f,   200.0f,  1.0f,  "%",  1, false },
    { TuningId::cymBias,        "cymBias",        "CYM BIAS",    100.0f,   0.0f,   200.0f,  1.0f,  "%",  1, false },
    { TuningId::hfExp,          "hfExp",          "HF EXP",      100.0f,   0.0f,   200.0f,  1.0f,  "%",  1, false },
    { TuningId::wThick,         "wThick",         "W THICK",     3.0f,     1.0f,   10.0f,   0.1f,  "px", 1, false },
    { TuningId::wRound,         "wRound",         "W ROUND",     100.0f,   0.0f,   100.0f,  1.0f,  "%",  1, false },
    { TuningId::graphSpd,       "graphSpd",       "GRAPH SPD",   5000.0f,  100.0f, 30000.0f, 1.0f, "ms", 1, true  },
    { TuningId::shellDb,        "shellDb",        "SHELL dB",    1.0f,     0.0f,   12.0f,   0.1f,  "dB", 0, false },
    { TuningId::retRej,         "retRej",         "RET/REJ",     50.0f,    0.0f,   100.0f,  1.0f,  "%",  2, false },
    { TuningId::scBias,         "scBias",         "SC BIAS",     60.0f,    0.0f,   100.0f,  1.0f,  "%",  2, false },
    { TuningId::snrBody,        "snrBody",        "SNR BODY",    100.0f,   0.0f,   200.0f,  1.0f,  "%",  2, false },
    { TuningId::snrCrk,         "snrCrk",         "SNR CRK",     100.0f,   0.0f,   200.0f,  1.0f,  "%",  2, false },
    { TuningId::subVeto,        "subVeto",        "SUB VETO",    100.0f,   0.0f,   200.0f,  1.0f,  "%",  2, false },
    { TuningId::onsetReq,       "onsetReq",       "ONSET REQ",   100.0f,   0.0f,   200.0f,  1.0f,  "%",  2, false },
    { TuningId::evtConf,        "evtConf",        "EVT CONF",    0.0f,     0.0f,   8.0f,    0.1f,  "ms", 2, false },
    { TuningId::decayWt,        "decayWt",        "DECAY WT",    100.0f,   0.0f,   200.0f,  1.0f,  "%",  2, false },
    { TuningId::influence,      "influence",      "INFLUENCE",   100.0f,   0.0f,   200.0f,  1.0f,  "%",  3, false },
    { TuningId::kickBdHz,       "kickBdHz",       "K BD Hz",     56.0f,    35.0f,  120.0f,  1.0f,  "Hz", 4, false },
    { TuningId::kickBdDb,       "kickBdDb",       "K BD dB",     12.0f,    -6.0f,  12.0f,   0.1f,  "dB", 4, false },
    { TuningId::kickSnrHz,      "kickSnrHz",      "K SNR Hz",    1800.0f,  800.0f, 3500.0f, 1.0f,  "Hz", 4, false },
    { TuningId::kickSnrMixDb,   "kickSnrMixDb",   "K SNR M",     -16.0f,   -30.0f, 0.0f,    0.1f,  "dB", 4, false },
    { TuningId::kickSnrLiveDb,  "kickSnrLiveDb",  "K SNR L",     -8.0f,    -30.0f, 0.0f,    0.1f,  "dB", 4, false },
    { TuningId::kickTomHz,      "kickTomHz",      "K TOM Hz",    340.0f,   120.0f, 700.0f,  1.0f,  "Hz", 4, false },
    { TuningId::kickTomMixDb,   "kickTomMixDb",   "K TOM M",     -14.0f,   -30.0f, 0.0f,    0.1f,  "dB", 4, false },
    { TuningId::kickTomLiveDb,  "kickTomLiveDb",  "K TOM L",     -6.0f,    -30.0f, 0.0f,    0.1f,  "dB", 4, false },
    { TuningId::snareBdHz,      "snareBdHz",      "S BD Hz",     200.0f,   120.0f, 350.0f,  1.0f,  "Hz", 5, false },
    { TuningId::snareBdDb,      "snareBdDb",      "S BD dB",     10.0f,    -6.0f,  12.0f,   0.1f,  "dB", 5, false },
    { TuningId::snareCrkHz,     "snareCrkHz",     "S CRK Hz",    1800.0f,  900.0f, 3500.0f, 1.0f,  "Hz", 5, false },
    { TuningId::snareCrkDb,     "snareCrkDb",     "S CRK dB",    5.0f,     -6.0f,  12.0f,   0.1f,  "dB", 5, false },
    { TuningId::snareKikHz,     "snareKikHz",     "S KIK Hz",    55.0f,    40.0f,  120.0f,  1.0f,  "Hz", 5, false },
    { TuningId::snareKikMixDb,  "snareKikMixDb",  "S KIK M",     -18.0f,   -30.0f, 0.0f,    0.1f,  "dB", 5, false },
    { TuningId::snareKikLiveDb, "snareKikLiveDb", "S KIK L",     -13.0f,   -30.0f, 0.0f,    0.1f,  "dB", 5, false },
    { TuningId::snareTomHz,     "snareTomHz",     "S TOM Hz",    145.0f,   90.0f,  300.0f,  1.0f,  "Hz", 5, false },
    { TuningId::snareTomMixDb,  "snareTomMixDb",  "S TOM M",     -12.0f,   -30.0f, 0.0f,    0.1f,  "dB", 5, false },
    { TuningId::snareTomLiveDb, "snareTomLiveDb", "S TOM L",     -8.0f,    -30.0f, 0.0f,    0.1f,  "dB", 5, false },
    { TuningId::tomsBdHz,       "tomsBdHz",       "T BD Hz",     100.0f,   70.0f,  250.0f,  1.0f,  "Hz", 6, false },
    { TuningId::tomsBdDb,       "tomsBdDb",       "T BD dB",     8.0f,     -6.0f,  12.0f,   0.1f,  "dB", 6, false },
    { TuningId::tomsSnrHz,      "tomsSnrHz",      "T SNR Hz",    2200.0f,  900.0f, 3500.0f, 1.0f,  "Hz", 6, false },
    { TuningId::tomsSnrMixDb,   "tomsSnrMixDb",   "T SNR M",     -15.0f,   -30.0f, 0.0f,    0.1f,  "dB", 6, false },
    { TuningId::tomsSnrLiveDb,  "tomsSnrLiveDb",  "T SNR L",     -8.0f,    -30.0f, 0.0f,    0.1f,  "dB", 6, false },
    { TuningId::tomsKikHz,      "tomsKikHz",      "T KIK Hz",    40.0f,    40.0f,  120.0f,  1.0f,  "Hz", 6, false },
    { TuningId::tomsKikMixDb,   "tomsKikMixDb",   "T KIK M",     -20.0f,   -30.0f, 0.0f,    0.1f,  "dB", 6, false },
    { TuningId::tomsKikLiveDb,  "tomsKikLiveDb",  "T KIK L",     -11.0f,   -30.0f, 0.0f,    0.1f,  "dB", 6, false },
} };
// clang-format on

constexpr const TuningRow& tuningRow (TuningId id) noexcept { return tuningRows[static_cast<std::size_t> (id)]; }

// The waveform display draws in one of two styles; anything else plays as the second.
enum class GraphMode
{
    first = 1,
    second = 2
};

// The single store rule of every tuning value: a non-finite value is refused, the rest is clamped, and a value
// within a millionth of the stored one counts as no change. Returns whether the stored value changed.
bool clampAndStoreTuningValue (std::atomic<float>& target, float value, float lo, float hi) noexcept;

class AdvancedTuning
{
public:
    AdvancedTuning() noexcept;

    float get (TuningId id) const noexcept { return values[index (id)].load (std::memory_order_relaxed); }

    // Clamped to the value's row; returns whether the stored value changed.
    bool set (TuningId id, float value) noexcept;

    // The three switches return whether they changed, so that the caller notifies only then.
    bool setShellOn (bool on) noexcept { return shellOn.exchange (on) != on; }
    bool setLearnOn (bool on) noexcept { return learnOn.exchange (on) != on; }
    bool setGraphMode (int mode) noexcept;
    bool isShellOn() const noexcept { return shellOn.load (std::memory_order_relaxed); }
    bool isLearnOn() const noexcept { return learnOn.load (std::memory_order_relaxed); }
    int getGraphMode() const noexcept { return graphMode.load (std::memory_order_relaxed); }

    // "Deb MIX" (false) or "Deb LIV" (true): which band split the old de-bleed path uses with MIXING.
    bool isDebMixOn() const noexcept { return debMix.load (std::memory_order_relaxed); }
    void setDebMix (bool on) noexcept { debMix.store (on, std::memory_order_relaxed); }

private:
    static constexpr std::size_t index (TuningId id) noexcept { return static_cast<std::size_t> (id); }

    std::array<std::atomic<float>, tuningCount> values;
    std::atomic<bool> shellOn { false };
    std::atomic<bool> learnOn { false };
    std::atomic<int> graphMode { static_cast<int> (GraphMode::second) };
    std::atomic<bool> debMix { false };
};
