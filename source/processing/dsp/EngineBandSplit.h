#pragma once

#include "processing/dsp/LinearPhaseFir.h"

#include <array>
#include <emmintrin.h>
#include <juce_dsp/juce_dsp.h>

// The band split of the mixing de-bleed engines. Both engines read the same delayed input through the same
// kernels, so the split runs once and both engines take its bands. The low band is either a linear-phase FIR
// low-pass (which delays by 64 samples, so it is fed a 64-sample earlier copy of the input) or the complement of
// a state-variable high-pass; the rest is cut into three high bands at 3 and 8 kHz. Audio thread, except prepare.
namespace korvel::dsp
{
struct EngineBands
{
    static constexpr int channels = 2;
    static constexpr int highBands = 3;
    // One SSE register a quantity across the high bands, the lowest band in the first lane; the last lane is 0.
    static constexpr int lanes = 4;
    using Lanes = std::array<float, lanes>;

    std::array<float, channels> dry {};  // the lookahead-delayed input, d
    std::array<float, channels> low {};  // below the split
    std::array<float, channels> body {}; // below the body cutoff
    std::array<std::array<float, channels>, highBands> high {};

    alignas (16) Lanes level {};    // each high band's magnitude, the louder channel's
    alignas (16) Lanes bandFast {}; // and its 0.25 ms envelope
};

// The level of each high band and its fast envelope. Both engines read the same bands through the same envelope
// from the same reset on, so it is followed once for the two of them. Audio thread, except prepare.
class EngineBandLevels
{
public:
    void prepare (double sampleRate) noexcept;
    void reset() noexcept { bandFast.fill (0.0f); }

    // Fills in bands.level and bands.bandFast from bands.high.
    void follow (EngineBands& bands, int channels) noexcept;
    // The same from each channel's high bands held in lanes, the lowest band first and the last lane 0.
    void follow (__m128 left, __m128 right, int channels, EngineBands& bands) noexcept;

private:
    float fastCoef = 0.0f;
    alignas (16) EngineBands::Lanes bandFast {};
};

class EngineBandSplit
{
public:
    using Kernel = juce::dsp::FIR::Coefficients<float>::Ptr;

    EngineBandSplit();

    void prepare (double sampleRate);
    void reset() noexcept;

    // Once a chunk. The kernels are copied only when another one is handed in; the state-variable filters are
    // retuned only when their cutoff moved.
    void setSplit (float splitHz, const Kernel& splitKernel, bool useFir) noexcept;
    void setBodyBand (float bodyHz, const Kernel& bodyKernel) noexcept;

    bool usesFir() const noexcept { return useFirSplit; }

    // a is the input 64 samples less delayed than d; only the FIR split reads it. The bands' levels are filled in too.
    void process (const float* a, const float* d, int channels, EngineBands& out) noexcept;

private:
    void install (FirKernel& target, const Kernel& kernel,
                  const juce::dsp::FIR::Coefficients<float>*& installed) noexcept;

    bool useFirSplit = true;

    FirKernel splitKernel, bodyKernel;
    const juce::dsp::FIR::Coefficients<float>* installedSplit = nullptr;
    const juce::dsp::FIR::Coefficients<float>* installedBody = nullptr;
    // The installed kernels stay referenced so that their addresses identify them until the next prepare.
    Kernel heldSplit, heldBody;

    std::array<FirHistory, EngineBands::channels> firInput;
    std::array<juce::dsp::StateVariableTPTFilter<float>, EngineBands::channels> splitSvf, bodySvf;

    // The one-poles at the two high band edges, both channels side by side: the lanes hold the 3 kHz filter of
    // the left and the right channel, then the 8 kHz filter of each.
    alignas (16) EngineBands::Lanes edgeState {};
    alignas (16) EngineBands::Lanes edgeCoef {};
    alignas (16) EngineBands::Lanes edgeInput {}; // 1 - the coefficient, as the one-pole weighs its input
    EngineBandLevels levels;
};
} // namespace korvel::dsp
