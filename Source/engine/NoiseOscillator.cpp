#include "NoiseOscillator.h"

#include "VoiceMath.h"

#include <cstdint>
#include <limits>

namespace
{
    // Cutoffs stay below this fraction of the rate the filter runs at, so the
    // colour filter never reaches Nyquist even at very low host rates (at every
    // rate from 22.05 kHz up the 20 kHz limit is the lower one).
    constexpr float maxCutoffToRate = 0.49f;

    // juce::Random's generator: state x A + 11, modulo 2^48.
    constexpr std::uint64_t generatorFactor = 0x5deece66dull;
    constexpr std::uint64_t generatorMask = 0xffffffffffffull;

    // For k = 1 .. the unison voices: A^k and 11 (A^(k-1) + ... + 1), modulo
    // 2^48, so that k steps of the generator are one multiplication and one
    // addition.
    constexpr int maxGeneratorSteps = 16;

    struct GeneratorSteps
    {
        std::uint64_t factor[maxGeneratorSteps] {}, offset[maxGeneratorSteps] {};

        constexpr GeneratorSteps()
        {
            std::uint64_t f = 1, o = 0;

            for (int k = 0; k < maxGeneratorSteps; ++k)
            {
                f = (f * generatorFactor) & generatorMask;
                o = (o * generatorFactor + 11) & generatorMask;
                factor[k] = f;
                offset[k] = o;
            }
        }
    };

    constexpr GeneratorSteps generatorSteps;
}

NoiseOscillator::NoiseOscillator()
{
    reset();
}

void NoiseOscillator::setSeed (juce::int64 seed) noexcept
{
    random.setSeed (seed);
}

void NoiseOscillator::reset() noexcept
{
    for (auto& filter : colourFilters)
    {
        // Pass-through, b0 = 1, b1 = 0, a1 = 0 (a0 normalised away).
        auto* c = filter.coefficients->getRawCoefficients();
        c[0] = 1.0f;
        c[1] = 0.0f;
        c[2] = 0.0f;
        filter.reset();
    }

    coefficientsValid = false;
}

void NoiseOscillator::fillWhiteNoise (float* destination, int count) noexcept
{
    // White noise, uniform in -1 (inclusive) to +1 (exclusive): count values
    // of (double) random.nextFloat() * 2 - 1, with juce::Random's generator
    // and nextFloat written out here on a local copy of the state, so that a
    // sample's draws stay in registers.
    // The k-th state after `seed` is seed x A^k + 11 (A^(k-1) + ... + 1),
    // modulo 2^48, exactly: every draw of the sample comes straight from the
    // first state instead of each waiting for the one before it.
    static_assert (maxUnisonVoices <= maxGeneratorSteps, "one table entry per unison voice");
    const auto seed = (std::uint64_t) random.getSeed();
    std::uint32_t draws[maxUnisonVoices];

    for (int v = 0; v < count; ++v)
        draws[v] = (std::uint32_t) (((seed * generatorSteps.factor[v] + generatorSteps.offset[v]) & generatorMask) >> 16);

    if (count > 0)
        random.setSeed ((juce::int64) ((seed * generatorSteps.factor[count - 1] + generatorSteps.offset[count - 1])
                                       & generatorMask));

    for (int v = 0; v < count; ++v)
    {
        // The draw as a float, rounded once as (float) draws[v] would be: the
        // signed offset form and the sum are exact in double precision, and
        // it converts on vectors where an unsigned value would not.
        const auto offset = (std::int32_t) (draws[v] ^ 0x80000000u);
        const auto draw = (float) ((double) offset + 2147483648.0);

        const float scaled = draw / ((float) std::numeric_limits<std::uint32_t>::max() + 1.0f);
        const float uniform = pick (scaled == 1.0f, 1.0f - std::numeric_limits<float>::epsilon(), scaled);
        destination[v] = (float) ((double) uniform * 2.0 - 1.0);
    }
}

void NoiseOscillator::updateUnisonGains (int numVoices, float widthSetting) noexcept
{
    gainsVoices = numVoices;
    gainsWidthKey = bitsOf (widthSetting);
    gainsValid = true;

    const double width = (double) widthSetting;

    for (int v = 0; v < numVoices; ++v)
    {
        float gainLeft = 1.0f, gainRight = 1.0f;

        if (numVoices > 1)
        {
            const double s = unisonSideOffset (v, numVoices);
            gainLeft  = (float) (1.0 - (0.5 - s) * width);
            gainRight = (float) (1.0 - (0.5 + s) * width);
        }

        gainsLeft[v] = gainLeft;
        gainsRight[v] = gainRight;
    }
}

void NoiseOscillator::setCoefficients (bool highPass, float cutoffHz, double sampleRate) noexcept
{
    // The values of JUCE's first-order makers, normalised by a0 the same way,
    // written into the existing coefficient objects so that nothing allocates
    // per sample and the filters keep their state.
    const float n = std::tan (juce::MathConstants<float>::pi * cutoffHz / static_cast<float> (sampleRate));
    const float b0 = highPass ? 1.0f : n;
    const float b1 = highPass ? -1.0f : n;
    const float a0 = n + 1.0f;
    const float a1 = n - 1.0f;
    const float a0Inverse = a0 != 0.0f ? 1.0f / a0 : 0.0f;

    for (auto& filter : colourFilters)
    {
        auto* c = filter.coefficients->getRawCoefficients();
        c[0] = b0 * a0Inverse;
        c[1] = b1 * a0Inverse;
        c[2] = a1 * a0Inverse;
    }
}

NoiseOscillator::StereoSample NoiseOscillator::process (const Oscillator4Parameters& oscillator4,
                                                        const UnisonParameters& unison,
                                                        juce::SmoothedValue<float>& smoothedCutoffNote,
                                                        juce::SmoothedValue<float>& smoothedPan,
                                                        juce::SmoothedValue<float>& smoothedLevel,
                                                        float* modulationSums,
                                                        double sampleRate) noexcept
{
    auto& cutoffSum = modulationSums[ModulationDestination::oscillator4Cutoff];
    auto& panSum    = modulationSums[ModulationDestination::oscillator4Pan];
    auto& levelSum  = modulationSums[ModulationDestination::oscillator4Level];

    const float cutoffModulation = cutoffSum;
    const float panModulation = panSum;
    const float levelModulation = levelSum;
    cutoffSum = panSum = levelSum = 0.0f;

    if (! oscillator4.power->get())
        return {};

    // Cutoff: the smoothed note plus the modulation in semitones, back to Hz.
    const float semitones = smoothedCutoffNote.getNextValue() - 69.0f + 1.195894f * cutoffModulation;
    auto cutoff = (float) (440.0 * padeExp ((double) semitones * semitoneToExponent));
    cutoff = juce::jlimit (20.0f, 20000.0f, cutoff);

    const auto pan   = (float) juce::jlimit (0.0, 1.0, (double) smoothedPan.getNextValue()   + 0.01 * (double) panModulation);
    const auto level = (float) juce::jlimit (0.0, 1.0, (double) smoothedLevel.getNextValue() + 0.01 * (double) levelModulation);
    const float weightLeft = level * (1.0f - pan);
    const float weightRight = level * pan;

    // A rate that cannot hold a filter is a caller fault; stay silent and keep
    // the filter state rather than let a NaN into it.
    if (! (sampleRate > 0.0) || ! std::isfinite (sampleRate))
        return {};

    cutoff = juce::jmin (cutoff, maxCutoffToRate * (float) sampleRate);

    // Unison voices, spread like the tone oscillators' but without detune;
    // the sum is deliberately not normalised by the voice count. The spread
    // depends only on the voice count and the width: it is worked out again
    // only when one of them changes.
    const int numVoices = juce::jmin (unison.oscillator4Voices->get(), maxUnisonVoices);
    const float widthSetting = unison.oscillator4Width->get();

    if (! gainsValid || numVoices != gainsVoices || bitsOf (widthSetting) != gainsWidthKey)
        updateUnisonGains (numVoices, widthSetting);

    float noise[maxUnisonVoices];
    fillWhiteNoise (noise, numVoices);

    float left = 0.0f, right = 0.0f;

    for (int v = 0; v < numVoices; ++v)
    {
        const float n = noise[v];
        left  = left  + n * weightLeft  * gainsLeft[v];
        right = right + n * weightRight * gainsRight[v];
    }

    // The colour filter's coefficients follow the cutoff; a held cutoff
    // keeps them (and spares the tangent).
    const bool highPass = oscillator4.filterType->getIndex() == 1;

    if (! coefficientsValid || highPass != coefficientsHighPass || bitsOf (cutoff) != coefficientsCutoffKey
        || bitsOf (sampleRate) != coefficientsRateKey)
    {
        setCoefficients (highPass, cutoff, sampleRate);
        coefficientsHighPass = highPass;
        coefficientsCutoffKey = bitsOf (cutoff);
        coefficientsRateKey = bitsOf (sampleRate);
        coefficientsValid = true;
    }

    StereoSample result { colourFilters[0].processSample (left), colourFilters[1].processSample (right) };

    // A non-finite value (only possible from non-finite inputs) would stay in
    // the filter state for good and silence the voice; start afresh instead.
    if (! (std::isfinite (result.left) && std::isfinite (result.right)))
    {
        for (auto& filter : colourFilters)
            filter.reset();

        return {};
    }

    return result;
}
