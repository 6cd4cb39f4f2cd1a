#pragma once

#include <array>
#include <cstddef>

// The 129-tap low-pass kernels of the kernel bank, run one sample at a time without the cost of a ring buffer.
// The input history is kept contiguous, so one output is a straight SSE2 dot product; two kernels that read the
// same input (the band split and the body band) share one history and one pass over it. A linear-phase kernel is
// symmetric about its centre tap, so the two samples that meet the same tap are added first and multiplied once:
// half the multiplies, with only the order of the additions changed. The history is also kept newest first, so
// that the newer half is read in the order of its taps without turning each register round. A kernel that is not
// exactly symmetric runs unfolded. Audio thread; no allocation anywhere, a kernel is copied in and never referenced.
namespace korvel::dsp
{
class FirKernel
{
public:
    static constexpr int taps = 129;
    // Rounded up to whole SSE registers; the extra taps are zero and sit before the oldest sample.
    static constexpr int paddedTaps = 132;

    // A pure delay of (taps - 1) / 2 samples: the output of a split before any cutoff has been chosen.
    FirKernel() noexcept;

    // The taps on either side of the centre, the centre excluded.
    static constexpr int halfTaps = (taps - 1) / 2;
    static_assert (halfTaps % 8 == 0, "the folded dot product takes eight taps a step");

    // Takes the taps of h[0] .. h[128], h[0] weighting the newest sample.
    void assign (const float* kernel) noexcept;

    const float* oldestFirst() const noexcept { return reversed.data(); }
    // h[128] .. h[65], the oldest sample's tap first, and the centre tap h[64]; meaningful while isSymmetric().
    const float* foldedOldestFirst() const noexcept { return folded.data(); }
    float centreTap() const noexcept { return folded[(size_t) halfTaps]; }
    bool isSymmetric() const noexcept { return symmetric; }

private:
    alignas (16) std::array<float, paddedTaps> reversed {};
    alignas (16) std::array<float, halfTaps + 1> folded {};
    bool symmetric = true;
};

class FirHistory
{
public:
    void reset() noexcept;
    void push (float x) noexcept
    {
        if (end == length)
            startOver();
        samples[(size_t) end] = x;
        mirrored[(size_t) (length - 1 - end)] = x;
        ++end;
    }
    // The sample pushed samplesAgo pushes before the newest, which is 0; at most the padded kernel's length back.
    float sampleAgo (int samplesAgo) const noexcept { return samples[(size_t) (end - 1 - samplesAgo)]; }

    // Folded where the kernels allow it.
    float apply (const FirKernel& kernel) const noexcept;
    // Both outputs of one pass over the history.
    void apply (const FirKernel& first, const FirKernel& second, float& outFirst, float& outSecond) const noexcept;
    // The first output of that pass alone, bit for bit: what both give when the two kernels hold the same taps.
    float applyAsFirstOfTwo (const FirKernel& kernel) const noexcept;

    // Every tap multiplied on its own, whatever the kernel.
    float applyUnfolded (const FirKernel& kernel) const noexcept;
    void applyUnfolded (const FirKernel& first, const FirKernel& second, float& outFirst,
                        float& outSecond) const noexcept;

private:
    static constexpr int capacity = 1024;
    static constexpr int kept = FirKernel::paddedTaps;
    static constexpr int length = capacity + kept;

    // The last paddedTaps samples, oldest first.
    const float* window() const noexcept { return samples.data() + end - kept; }
    // The same samples newest first, so that the folded product reads the newer half of the kernel in order too.
    const float* newestFirst() const noexcept { return mirrored.data() + length - end; }
    // Moves the last samples to the front once the buffer is full.
    void startOver() noexcept;

    // mirrored[length - 1 - i] holds samples[i].
    std::array<float, length> samples {}, mirrored {};
    int end = kept;
};
} // namespace korvel::dsp
