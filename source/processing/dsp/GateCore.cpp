/*
 * Turns one chunk of audio into its gated and de-bled result, in place. Settings are worked out
 * once per chunk into a plan and handed to the stages. While the gate is active, each sample then
 * runs through detector, classifier, trigger, envelope, de-bleed and, with MIXING, the engines, so
 * a later stage can use what the earlier ones found for the same sample. The last input, output
 * and reduction gains are kept as the start of the next chunk's ramps. prepare has to come first:
 * until then processChunk returns without touching the audio.
 */
#include "processing/dsp/GateCore.h"

namespace korvel::dsp
{
namespace
{
// 480 samples at 48 kHz. The stages keep working while this ramp runs towards bypass, because the
// wet signal is still part of the output.
constexpr double bypassRampSeconds = 0.01;
// With MIXING the gate opens five twelfths of the lookahead before the placed onset.
constexpr double preOpenShareOfLookahead = 0.4166666666666667;
constexpr double provisionalTriggerSeconds = 0.004;

// Length of the blend into the release, before beginStages shortens it for MIXING and for tails of
// 30 ms or less.
constexpr PerMode<float> releaseEntryMs { .basic = 0.9f, .kick = 0.6f, .snare = 0.9f, .toms = 1.2f };
// Share of a hit's peak that a decaying drum must stay above to keep the gate open. beginStages
// multiplies it by the tail shape, so it plays no part with tails under 200 ms.
constexpr PerMode<float> releaseFloorShare { .basic = 0.11f, .kick = 0.13f, .snare = 0.11f, .toms = 0.09f };
// How long the level may go without falling before the envelope stops waiting for the decay and
// releases.
constexpr PerMode<float> steadyWindowSeconds { .basic = 0.002f, .kick = 0.0012f, .snare = 0.002f, .toms = 0.003f };
constexpr PerMode<float> retriggerMs { .basic = 4.0f, .kick = 2.5f, .snare = 4.0f, .toms = 6.0f };

// Rounds where the function below truncates: a raw value of 1.6 gives mode 2 here and mode 1
// there. The result is not limited to the four modes; gateModeFromIndex takes care of that.
int roundedMode (float modeValue) noexcept { return roundHalfAwayFromZero (modeValue); }

// Mode truncated towards zero and kept to the four modes, as the engine's cutoff table is indexed.
int truncatedMode (float modeValue) noexcept { return clamp ((int) modeValue, 0, 3); }

// Catches infinities as well as NaN.
float finiteOrZero (float x) noexcept { return std::isfinite (x) ? x : 0.0f; }

// A per-chunk linear ramp that reaches its end on the last sample.
struct ChunkRamp
{
    float start, step;
    float at (int i) const noexcept { return start + (float) i * step; }
};

ChunkRamp rampTo (float previous, float target, int numSamples) noexcept
{
    // Dividing by one less than the length puts the target on the last sample: from 0 to 1 over 4
    // samples the step is 1/3 and sample 3 reads 1. A chunk of one sample has no room to move, so
    // it keeps the previous value and the next chunk starts from the target.
    return { previous, numSamples < 2 ? 0.0f : (target - previous) / (float) (numSamples - 1) };
}

Sidechain::Chunk sidechainChunk (const ChunkControls& c) noexcept
{
    const int mode = roundedMode (c.modeValue);
    return { gateModeFromIndex (mode), mode, c.mixing, c.scHpfHz, c.scLpfHz, c.scTransientPercent };
}

float tailMsOf (const ChunkControls& c) noexcept { return std::max (5.0f, c.tailMs); }
} // namespace

float GateCore::modeCutoffHz (const ChunkControls& controls, const MixingDebleedSettings& settings) noexcept
{
    return settings.getModeCutoffHz (truncatedMode (controls.modeValue));
}

// Order matters here: the sidechain is prepared before its detector EQ is set, and the kernel bank
// is built before the de-bleed stage and the engines receive anything from it. The closing dry run
// of planChunk and beginStages relies on everything above it.
void GateCore::prepare (double newSampleRate, int chunkSize, const Context& context)
{
    sampleRate = newSampleRate;
    preparedChunkSize = chunkSize;
    const auto& c = context.controls;
    const int mode = roundedMode (c.modeValue);

    // Builds the curve's table here rather than on the audio thread's first release.
    raisedCosine01 (0.5f);

    sidechain.prepare (sampleRate, chunkSize, sidechainChunk (c));
    classifier.prepare (sampleRate);
    detector.prepare (sampleRate);
    gate.reset();

    const float debleedCutoff = DebleedStage::cutoffFor (c.debleedPercent, context.tuning.get (TuningId::cutHz));
    lowpassKernelBank.buildLowpassKernelBank (sampleRate);
    debleed.prepare (sampleRate, chunkSize, lowpassKernelBank, debleedCutoff);

    const auto& settings = context.engineSettings;
    mixingPath.prepare (sampleRate, truncatedMode (c.modeValue), c.mixing, settings.isEnabled(),
                        settings.isSnarePlusEnabled(), settings.getNewEngineValues(), modeCutoffHz (c, settings));

    waveformStaging.assign ((size_t) chunkSize, WaveformRecord {});
    learn.prepare();

    // No mode from 0 to 3 equals -1, so the first chunk restarts the classifier's score. The two
    // engine memories take the current switches instead, so a first chunk with unchanged switches
    // does not count as an engine change.
    rememberedMode = -1;
    rememberedMixing = false;
    rememberedEngineMixing = c.mixing;
    rememberedDebMix = context.tuning.isDebMixOn();

    sidechain.updateDetectorEq (getDetectorEqSettings (gateModeFromIndex (mode), c.mixing, context.tuning), mode,
                                c.mixing);

    bypassRamp.reset (sampleRate, bypassRampSeconds);
    // Sets the ramp to its end at once, so playback does not begin with a crossfade.
    bypassRamp.setCurrentAndTargetValue (c.bypass ? 0.0f : 1.0f);

    // Starting from the current settings keeps the first chunk from ramping up or down from old
    // gains.
    previousInputGain = decibelsToGain (c.inDb);
    previousOutputGain = decibelsToGain (c.outDb);
    previousReductionGain = decibelsToGain (c.reductionDb);

    // Hands the engines this bank's kernels now: letting go of the last reference to an old kernel frees it,
    // which must not happen on the audio thread.
    const auto plan = planChunk (0, 2, context);
    beginStages (plan, context, { nullptr, nullptr });
}

// Collects what stays fixed for the chunk and reads the remembered gains without updating them;
// processChunk does that once the plan holds its copies. The active flag keeps its default of true
// until processChunk decides on bypass.
GateCore::ChunkPlan GateCore::planChunk (int numSamples, int channels, const Context& context) noexcept
{
    const auto& c = context.controls;
    const double fs = sampleRate;
    ChunkPlan p;
    p.numSamples = numSamples;
    p.channels = channels;
    p.modeIndex = roundedMode (c.modeValue);
    p.mode = gateModeFromIndex (p.modeIndex);
    p.mixing = c.mixing;
    p.latency = context.latency;
    // A lookahead of 240 samples gives an offset of 100. Without MIXING there is no early opening.
    p.preOpenOffset = p.mixing ? std::max (0, roundHalfAwayFromZero (p.latency * preOpenShareOfLookahead)) : 0;
    // Read once: a switch flipped during the chunk takes effect, with its reset, at the next one.
    p.debMix = context.tuning.isDebMixOn();
    p.splitLatency = debleed.splitLatency ({ p.mode, p.mixing, p.debMix, channels, numSamples, p.latency });

    // The gap between opening and holding level. At a threshold of -30 dB a kick holds down to -33
    // dB, the other modes down to -32 dB.
    const float hysteresisDb = p.mode == GateMode::kick ? 3.0f : 2.0f;
    auto& r = p.refs;
    r.thresholdDb = c.thresholdDb;
    r.thrGain = decibelsToGain (c.thresholdDb);
    r.thrLow = decibelsToGain (c.thresholdDb - hysteresisDb);
    r.thrMinus2 = decibelsToGain (c.thresholdDb - 2.0f);
    r.thrMinus6 = decibelsToGain (c.thresholdDb - 6.0f);
    r.thrMinus10 = decibelsToGain (c.thresholdDb - 10.0f);
    r.floorGain = decibelsToGain (p.mode == GateMode::kick ? -50.0f : -60.0f);
    // Per-sample rises grow with the sample rate's inverse, so the test scales with it.
    r.riseThreshold = (float) (fs / 48000.0 * 0.02);

    // Both ramps run on linear gain, not on decibels. A reduction of -100 dB or lower becomes a
    // gain of exactly 0.
    const auto reduction = rampTo (previousReductionGain, decibelsToGain (c.reductionDb), numSamples);
    const auto output = rampTo (previousOutputGain, decibelsToGain (c.outDb), numSamples);
    p.reductionStart = reduction.start;
    p.reductionStep = reduction.step;
    p.outputStart = output.start;
    p.outputStep = output.step;

    const auto& tuning = context.tuning;
    // The tuning value is in milliseconds: 2 ms at 48 kHz makes 96 samples, and anything above 8
    // ms counts as 8.
    p.confirmSamples
        = std::max (0, roundHalfAwayFromZero (clamp (tuning.get (TuningId::evtConf), 0.0f, 8.0f) * 0.001 * fs));

    p.learnOn = tuning.isLearnOn();
    p.influence = clamp (tuning.get (TuningId::influence) * 0.01f, 0.0f, 2.0f);
    // Has to come last, since it reads the mode, the learn switch and the influence set above.
    followProfile (p);
    return p;
}

// Runs once for each plan and again in the middle of a chunk after a learned hit, so it depends on
// nothing but the plan and the learner's present state.
void GateCore::followProfile (ChunkPlan& plan) const noexcept
{
    plan.profileGate = plan.mode != GateMode::basic && plan.learnOn && learn.profileApplies (plan.modeIndex);
    // An influence of 100 % counts as one half, so with a confidence of 80 the weight is 0.5 x 0.8
    // = 0.4. It takes 200 % and full confidence to reach 1.
    plan.profileWeight = plan.profileGate ? clamp (plan.influence * 0.5f, 0.0f, 1.0f)
                                                * clamp (learn.getStatus().confidence * 0.01f, 0.0f, 1.0f)
                                          : 0.0f;
}

// Must run before beginStages, which passes engineChanged on to the engines. Mode and engine have
// separate memories because they reset different things: a mode change alone restarts the score
// but leaves the smoothers and the de-bleed stage running.
void GateCore::followModeAndEngine (const ChunkPlan& plan) noexcept
{
    if (plan.modeIndex != rememberedMode || plan.mixing != rememberedMixing)
    {
        classifier.restartScore (plan.mode);
        rememberedMode = plan.modeIndex;
        rememberedMixing = plan.mixing;
    }

    // Worked out afresh for each chunk, so the flag drops again on the chunk after the switch.
    engineChanged = plan.mixing != rememberedEngineMixing || plan.debMix != rememberedDebMix;
    if (engineChanged)
    {
        classifier.resetSmoothers (plan.mode);
        debleed.reset();
        rememberedEngineMixing = plan.mixing;
        rememberedDebMix = plan.debMix;
    }
}

// Gives each stage its settings before the sample loop starts. The envelope's timing is worked out
// first because the engines share its hold length and release coefficient.
void GateCore::beginStages (const ChunkPlan& plan, const Context& context,
                            std::array<const float*, 2> detectorSignal) noexcept
{
    const auto& c = context.controls;
    const auto& tuning = context.tuning;
    const double fs = sampleRate;
    const float tailMs = tailMsOf (c);

    const auto split = splitTailTime (tailMs, plan.modeIndex);
    GateEnvelope::Timing timing;
    timing.sampleRate = fs;
    timing.holdPartSamples = std::max (1, roundHalfAwayFromZero (split.holdPartMs * 0.001 * fs));
    // One-pole coefficient: after releaseMs the distance to the reduction floor has shrunk to
    // about 37 %. A Basic tail of 100 ms gives a release of 67 ms, which is 3216 samples at 48 kHz
    // and a coefficient near 0.99969. The split never returns less than 4 ms, so the divisor
    // cannot be zero.
    timing.releaseCoef = releaseCoefCache.evaluate (-1.0 / (split.releaseMs * 0.001 * fs));
    // A kick with MIXING gets 0.6 x 0.65 = 0.39 ms, and a tail of 30 ms or less cuts that to 0.3
    // ms, so the blend stays short beside a short release.
    float entryMs = releaseEntryMs[plan.mode] * (plan.mixing ? 0.65f : 1.0f);
    if (tailMs <= 30.0f)
        entryMs = std::min (entryMs, plan.mixing ? 0.3f : 0.45f);
    timing.releaseEntrySamples = std::max (1, roundHalfAwayFromZero (entryMs * 0.001 * fs));
    // Zero switches the envelope's decay hold off altogether. From 200 ms the shape starts at
    // 0.35, passes 0.525 at 350 ms and is 1 from 500 ms on.
    timing.tailShape
        = tailMs < 200.0f ? 0.0f : (tailMs < 500.0f ? juce::jmap (tailMs, 200.0f, 500.0f, 0.35f, 0.7f) : 1.0f);
    timing.releaseFloorFactor = timing.tailShape * releaseFloorShare[plan.mode];
    timing.steadyWindow = std::max (1, roundHalfAwayFromZero (fs * steadyWindowSeconds[plan.mode]));
    timing.retriggerMs = retriggerMs[plan.mode];
    gate.beginChunk (timing);

    DebleedStage::Chunk deb;
    deb.mode = plan.mode;
    deb.mixing = plan.mixing;
    deb.debMix = plan.debMix;
    deb.channels = plan.channels;
    deb.numSamples = plan.numSamples;
    deb.latency = plan.latency;
    deb.debleedPercent = c.debleedPercent;
    deb.holdMs = c.holdMs;
    deb.thresholdDb = c.thresholdDb;
    deb.strTrim = tuning.get (TuningId::strTrim);
    deb.cutHz = tuning.get (TuningId::cutHz);
    deb.relMs = tuning.get (TuningId::relMs);
    deb.hfExp = tuning.get (TuningId::hfExp);
    deb.debRel = tuning.get (TuningId::debRel);
    deb.relShape = tuning.get (TuningId::relShape);
    deb.cymBias = tuning.get (TuningId::cymBias);
    deb.retrig = tuning.get (TuningId::retrig);
    deb.shellOn = tuning.isShellOn();
    deb.shellDb = tuning.get (TuningId::shellDb);
    debleed.beginChunk (deb);

    const auto& settings = context.engineSettings;
    MixingEnginePath::Chunk engines;
    engines.numSamples = plan.numSamples;
    engines.mode = plan.modeIndex;
    engines.mixing = plan.mixing;
    engines.enabled = settings.isEnabled();
    engines.snarePlus = settings.isSnarePlusEnabled();
    engines.settings = settings.getNewEngineValues();
    engines.modeCutoffHz = modeCutoffHz (c, settings);
    engines.debleedPercent = c.debleedPercent;
    engines.holdMs = c.holdMs;
    engines.lookaheadSamples = plan.latency;
    engines.holdPartSamples = timing.holdPartSamples;
    engines.releaseCoef = timing.releaseCoef;
    engines.confirmSamples = plan.confirmSamples;
    // The engines' FIR path is chosen by the same debMix reading as the de-bleed stage, so both
    // agree for the whole chunk.
    engines.firPath = plan.mixing && !deb.debMix;
    engines.kernelBankMinHz = lowpassKernelBank.getMinimumHz();
    engines.kernelBankMaxHz = lowpassKernelBank.getMaximumHz();
    engines.engineChanged = engineChanged;
    mixingPath.beginChunk (engines,
                           [this] (int slot, float hz) { return lowpassKernelBank.getKernelForCutoff (slot, hz); });

    // Turns a percentage into a factor with an upper limit: 150 % becomes 1.5 where the limit is
    // 2, and 1 where it is 1.
    const auto percent = [&tuning] (TuningId id, float hi) { return clamp (tuning.get (id) * 0.01f, 0.0f, hi); };
    HitClassifier::Chunk hits;
    hits.mode = plan.mode;
    hits.mixing = plan.mixing;
    hits.channels = plan.channels;
    hits.scBias = percent (TuningId::scBias, 1.0f);
    hits.retRej = percent (TuningId::retRej, 1.0f);
    hits.snrBody = percent (TuningId::snrBody, 2.0f);
    hits.snrCrk = percent (TuningId::snrCrk, 2.0f);
    hits.subVeto = percent (TuningId::subVeto, 2.0f);
    hits.onsetReq = percent (TuningId::onsetReq, 2.0f);
    hits.decayWt = percent (TuningId::decayWt, 2.0f);
    classifier.beginChunk (hits);

    LookaheadOnsetPlacer::Chunk onsets;
    // These pointers must stay valid for the whole chunk. When the gate is inactive they point to
    // the input itself, and in prepare they are null with a length of zero.
    onsets.detector0 = detectorSignal[0];
    onsets.detector1 = plan.channels > 1 ? detectorSignal[1] : nullptr;
    onsets.numSamples = plan.numSamples;
    onsets.lookaheadSamples = plan.latency;
    onsets.preOpenOffset = plan.preOpenOffset;
    onsets.confirmSamples = plan.confirmSamples;
    onsets.fastAttackCoef = detector.getFastAttackCoefficient();
    onsets.fastReleaseCoef = detector.getFastReleaseCoefficient();
    onsets.thresholdGain = plan.refs.thrGain;
    onsets.thresholdMinus2Gain = plan.refs.thrMinus2;
    onsets.thresholdMinus6Gain = plan.refs.thrMinus6;
    // Lies 6 dB under the holding level: with a threshold of -30 dB that is -39 dB for a kick and
    // -38 dB otherwise.
    onsets.cancelGain = decibelsToGain (c.thresholdDb - (plan.mode == GateMode::kick ? 3.0f : 2.0f) - 6.0f);
    onsets.provisionalSamples = roundHalfAwayFromZero (fs * provisionalTriggerSeconds);
    onsets.basic = plan.mode == GateMode::basic;
    mixingPath.onsets().beginChunk (onsets);
}

// Steps that cover the whole chunk come first, because the onset placer is handed the finished
// detector signal; the sample loop follows. A true result means that at least one hit was learned
// in this chunk.
bool GateCore::processChunk (juce::AudioBuffer<float>& chunk, const Context& context) noexcept
{
    const int n = chunk.getNumSamples();
    const int numChannels = chunk.getNumChannels();
    // Nothing is prepared or there is nothing to process, so the buffer is left as it is.
    if (preparedChunkSize < 1 || n < 1 || numChannels < 1)
        return false;
    // The staging buffer holds just the prepared size, so a longer chunk is silenced rather than
    // processed in part.
    if (n > preparedChunkSize)
    {
        chunk.clear();
        return false;
    }
    // The stages handle two channels at most. Clearing the others keeps ungated input from
    // reaching the output.
    for (int c = 2; c < numChannels; ++c)
        chunk.clear (c, 0, n);

    const int ch = std::min (numChannels, 2);
    // One bad sample from upstream would otherwise stay in every filter and envelope until the next prepare.
    for (int c = 0; c < ch; ++c)
    {
        auto* samples = chunk.getWritePointer (c);
        for (int i = 0; i < n; ++i)
            samples[i] = finiteOrZero (samples[i]);
    }

    const auto& controls = context.controls;
    // A learn command is taken before anything reads the learn state, the profile gate of this chunk included.
    learn.takeCommand (roundedMode (controls.modeValue), sampleRate);
    // Not const: the active flag is decided below, and a learned hit can change the profile fields
    // during the loop.
    auto plan = planChunk (n, ch, context);
    followModeAndEngine (plan);

    // The target has to be set before isSmoothing is asked. When bypass has just been pressed, the
    // ramp is then already moving and the chunk stays active; the stages rest once the ramp has
    // settled.
    bypassRamp.setTargetValue (controls.bypass ? 0.0f : 1.0f);
    plan.active = !(controls.bypass && !bypassRamp.isSmoothing());

    const float inGain = decibelsToGain (controls.inDb);
    // Applied in place ahead of everything else, so the display, the detector and the lookahead
    // all receive the signal after the input gain.
    for (int c = 0; c < ch; ++c)
        chunk.applyGainRamp (c, 0, n, previousInputGain, inGain);
    previousInputGain = inGain;

    const bool capture
        = context.captureWaveform && context.waveformRing != nullptr && (int) waveformStaging.size() >= n;
    if (capture)
    {
        const std::uint8_t flags = plan.mode == GateMode::basic
                                       ? WaveformRecord::inputPresent
                                       : WaveformRecord::inputPresent | WaveformRecord::detectorPresent;
        const auto* input = chunk.getReadPointer (0);
        // The detector level starts at 0 and is filled in by the sample loop. Staging the input
        // now matters because the loop overwrites the chunk with its output.
        for (int i = 0; i < n; ++i)
            waveformStaging[(size_t) i] = { input[i], 0.0f, flags };
    }

    // Default for a bypassed chunk, where the sidechain does not run but beginStages still needs a
    // signal to point at.
    std::array<const float*, 2> detectorSignal { chunk.getReadPointer (0),
                                                 ch > 1 ? chunk.getReadPointer (1) : nullptr };
    if (plan.active)
    {
        if (plan.mode != GateMode::basic)
            sidechain.updateDetectorEq (getDetectorEqSettings (plan.mode, plan.mixing, context.tuning), plan.modeIndex,
                                        plan.mixing);
        detectorSignal = sidechain.process (chunk, n, ch, sidechainChunk (controls));
    }

    // Follows sidechain.process because the onset placer takes the detector signal, and
    // followModeAndEngine because the engines take its flag.
    beginStages (plan, context, detectorSignal);
    // The plan already holds the start and step of both ramps, so the remembered gains can move on
    // to this chunk's targets.
    previousReductionGain = decibelsToGain (controls.reductionDb);
    previousOutputGain = decibelsToGain (controls.outDb);

    const bool stereo = ch > 1;
    const bool basic = plan.mode == GateMode::basic;
    const auto& refs = plan.refs;
    auto& onsetPlacer = mixingPath.onsets();
    const LearnLevels learnLevels { refs.thrMinus2, refs.thrMinus10 };
    auto* left = chunk.getWritePointer (0);
    auto* right = stereo ? chunk.getWritePointer (1) : nullptr;
    bool learnChanged = false;

    for (int i = 0; i < n; ++i)
    {
        const StereoSample x { left[i], stereo ? right[i] : 0.0f };
        const float reductionFloor = plan.reductionStart + (float) i * plan.reductionStep;
        const float newEngineWeight = plan.mixing && plan.active ? mixingPath.nextNewEngineBlend() : 0.0f;

        // The delay line is fed in bypass too. The dry signal therefore keeps the same delay as
        // the wet one, and the crossfade mixes samples of the same moment.
        const auto delayed = context.lookahead.process (x.left, x.right, plan.latency);
        const StereoSample dry { delayed.left, delayed.right };
        StereoSample wet = dry;

        if (plan.active)
        {
            const StereoSample s { detectorSignal[0][i], stereo ? detectorSignal[1][i] : 0.0f };
            // The channels are averaged before the absolute value, so opposite signals cancel: 0.5
            // and -0.5 give a level of 0.
            const float mono = std::abs (stereo ? (x.left + x.right) * 0.5f : x.left);
            const float det = std::abs (stereo ? (s.left + s.right) * 0.5f : s.left);
            const auto levels = detector.process (mono, det, refs);
            if (capture && !basic)
                waveformStaging[(size_t) i].detector = levels.detEnv;

            auto hit = classifier.process (x, s, levels, refs);
            if (plan.profileGate)
            {
                const auto& f = hit.features;
                const HitFeatures likeness { f.lowFraction, f.midFraction, f.centroid,
                                             levels.ratioB, f.decaySmooth, f.hfRatio };
                // Must precede the trigger decision, which reads the profile's verdict from the
                // hit.
                HitClassifier::applyProfile (hit, learn.scoreHitAgainstProfile (plan.modeIndex, likeness),
                                             plan.profileWeight);
            }
            // A hit the profile did not gate passes here.
            const bool profileAllows = !hit.profileGated || hit.accepted;

            bool trigger = false;
            if (plan.mixing)
            {
                // Basic opens on level alone and skips the score.
                const bool allow = (basic || hit.score >= hit.thrExtra) && profileAllows;
                const float mainMono = stereo ? (x.left + x.right) * 0.5f : x.left;
                // Onsets are looked for before the trigger is asked, so the placer knows about
                // this sample when it decides. Its advance call further down closes the sample.
                mixingPath.detectOnsets (mainMono, { levels.fastEnv, levels.detEnv, refs.thrGain, refs.thrLow, allow });
                trigger = onsetPlacer.trigger ({ i, levels.fastEnv, levels.detEnv, levels.aboveThreshold,
                                                 levels.fastRise, hit.keep, hit.open, hit.profileGated, hit.accepted });
            }
            else
            {
                trigger = basic ? levels.candidate : HitClassifier::liveTrigger (levels, hit, refs);
            }

            const auto& f = hit.features;
            if (learn.isCapturing()
                && learn.captureSample ({ plan.modeIndex, hit.score, hit.thrOpen, mono, levels.fastEnv,
                                          levels.aboveThreshold, levels.fastRise, f.low, f.mid, f.high, f.centroid,
                                          levels.ratioB, f.decaySmooth, classifier.getCymbalSmooth() },
                                        learnLevels, sampleRate))
            {
                // A hit learned here can make the profile valid or move its confidence: the next sample already
                // weighs candidates against it.
                learnChanged = true;
                followProfile (plan);
            }
            if (plan.mixing)
                onsetPlacer.advance (levels.detEnv);

            const auto gated = gate.process (trigger, levels.detEnv, mono, reductionFloor, refs);

            // A second tap on the line that took this sample above, read at the delay the de-bleed
            // split works with, which can differ from the dry signal's.
            const auto splitTap = context.lookahead.delayed (plan.splitLatency);
            const auto debleeded = debleed.process ({ x, dry, { splitTap.left, splitTap.right }, s, gated, trigger },
                                                    levels, refs, hit, classifier.getCymbalSmooth());
            wet = debleeded.wet;

            if (plan.mixing)
            {
                const float a[2] { debleeded.splitDry.left, debleeded.splitDry.right };
                const float d[2] { dry.left, dry.right };
                float w[2] { wet.left, wet.right };
                // The array goes in holding the de-bleed stage's result and comes back as the
                // engines' output. The last argument marks the final sample of the chunk.
                mixingPath.process (a, d, ch, reductionFloor, debleeded.gain, newEngineWeight, w, i == n - 1);
                wet = { w[0], w[1] };
            }
        }

        // At b = 0.25 a quarter of the output is wet. In an inactive chunk wet equals dry, so b
        // makes no difference, while the input and output gains still apply in bypass.
        const float b = bypassRamp.isSmoothing() ? bypassRamp.getNextValue() : bypassRamp.getCurrentValue();
        const float og = plan.outputStart + (float) i * plan.outputStep;
        left[i] = (b * wet.left + (1.0f - b) * dry.left) * og;
        if (stereo)
            right[i] = (b * wet.right + (1.0f - b) * dry.right) * og;
    }

    if (capture)
        context.waveformRing->pushBlock (waveformStaging.data(), n);
    classifier.endChunk (plan.active, n, sampleRate);
    return learnChanged;
}
} // namespace korvel::dsp
