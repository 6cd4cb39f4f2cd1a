#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

namespace korvel::dsp
{
// 256 linear-phase FIR low-pass kernels with cutoffs log-spaced from 20 Hz up to 0.45 x fs (at most 20 kHz),
// designed once per prepare so that the audio thread only ever picks and shares one. Every kernel has 129 taps
// and delays by 64 samples, whatever its cutoff.
class LowpassKernelBank
{
public:
    static constexpr int kernelCount = 256;
    static constexpr int tapCount = 129;
    static constexpr int delaySamples = tapCount / 2;
    static constexpr float minimumHz = 20.0f;

    using Kernel = std::array<float, (size_t) tapCount>;
    using KernelPtr = juce::dsp::FIR::Coefficients<float>::Ptr;

    // A Hamming-windowed sinc, normalised to unit gain at 0 Hz. Costs 129 sines and cosines.
    static void designLowpassKernel (double sampleRate, float cutoffHz, Kernel& kernel) noexcept;

    // Message thread, inside prepare: allocates the new kernels. A filter still holding an old kernel keeps it
    // alive until it installs another. Forgets the kernels cached by getKernelForCutoff.
    void buildLowpassKernelBank (double sampleRate);

    float getMinimumHz() const noexcept { return fMin; }
    float getMaximumHz() const noexcept { return fMax; }
    float getLogSpan() const noexcept { return lnRatio; }

    // The kernel nearest to a cutoff already inside [getMinimumHz, getMaximumHz].
    int indexForCutoff (float cutoffHz) const noexcept;
    const Kernel& getTaps (int index) const noexcept { return taps[(size_t) index]; }
    const KernelPtr& getKernel (int index) const noexcept { return kernels[(size_t) index]; }

    // Two cached look-ups, one per caller slot (0 or 1), so that a cutoff that holds still costs no logarithm.
    // Returns a new reference; sharing a kernel allocates nothing.
    KernelPtr getKernelForCutoff (int slot, float cutoffHz) noexcept;

private:
    struct CacheSlot
    {
        float cutoffHz = std::numeric_limits<float>::quiet_NaN();
        int index = 0;
    };

    float fMin = minimumHz;
    float fMax = minimumHz;
    float lnRatio = 0.0f;
    std::array<Kernel, (size_t) kernelCount> taps {};
    std::array<KernelPtr, (size_t) kernelCount> kernels;
    std::array<CacheSlot, 2> cache;
};
} // namespace korvel::dsp
