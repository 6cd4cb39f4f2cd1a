#pragma once

// The decibel scale shared by the threshold handle and the waveform display, so that the handle and the
// threshold line always sit at the same height. The upper 70 % of the height spreads -20..0 dB, where a
// drum's hits and the threshold live; the lower 30 % squeezes -60..-20 dB, where only bleed and tails are.
namespace WaveformScale
{
constexpr float topDb = 0.0f;
constexpr float kneeDb = -20.0f;
constexpr float floorDb = -60.0f;
constexpr float upperShare = 0.7f;
} // namespace WaveformScale

// Height of dB between top (0 dB) and bottom (-60 dB and below).
float dbToWaveformY (float dB, float top, float bottom);

// The inverse on -60..0 dB; heights outside top..bottom are taken at the nearer edge.
float waveformYToDb (float y, float top, float bottom);
