/*
 * Drives MultiModeFilter one sample at a time and checks its gain, mix, resonance, cutoff,
 * key-follow, channel and power handling. The fixture owns the parameters, one filter, the
 * modulation-sum array and constant or ramping smoothed values for cutoff (as a note number),
 * resonance, gain and mix. step adds the fixture's four modulation sums into the array and calls
 * process with inputs built from the fixture's current fields, so any field set before a step
 * applies to that sample. measureGain feeds a 0.5-amplitude sine through step and fits the output
 * amplitude after a settling time. Results are compared with tabled gains, with a second filter
 * fed the same input, or bit for bit.
 */
#include "FilterTestSupport.h"

#include <algorithm>

namespace
{
    // The enumerators are the integer values written into the type parameter; loops from lp12 to
    // hs12 cover all ten types.
    enum Type { lp12, lp24, bp12, hp12, hp24, notch12, peak12, allPass12, ls12, hs12 };

    // Most tests run at 96 kHz; the low-rate tests overwrite rate.
    constexpr double voiceRate = 96000.0;

    class MultiModeFilterTest : public ::testing::Test
    {
    protected:
        StageParameters p;
        MultiModeFilter filter;
        // Indexed by ModulationDestination and zeroed; step refills the four filter entries before
        // each sample.
        float sums[ModulationDestination::count] {};
        // The cutoff is held as a note number; 1000 Hz becomes 12 * log2(1000 / 440) + 69, about
        // 83.21.
        juce::SmoothedValue<float> cutoffNote = constantSmoothed (cutoffToNote (1000.0f));
        juce::SmoothedValue<float> resonance = constantSmoothed (0.0f);
        juce::SmoothedValue<float> gainDb = constantSmoothed (0.0f);
        juce::SmoothedValue<float> mix = constantSmoothed (1.0f);
        // Note 48 is the key-follow reference, at which the cutoff does not change (see the
        // key-follow table).
        float noteNumber = 48.0f;
        float pitchBend = 0.0f;
        double rate = voiceRate;

        // Modulation sums the "voice" adds again before every sample.
        float cutoffSum = 0.0f, resonanceSum = 0.0f, gainSum = 0.0f, mixSum = 0.0f;

        // Keyfollow is off by default, so noteNumber and pitchBend leave the cutoff alone unless a
        // test turns it on.
        void SetUp() override
        {
            *p.filter.keyfollow = false;
        }

        // Replaces the smoothed values but leaves the filter's sections as they are; tests call
        // filter.reset() themselves where they need a clean start.
        void configure (int type, float cutoffHz, float resonanceValue = 0.0f, float gainValue = 0.0f)
        {
            *p.filter.type = type;
            cutoffNote = constantSmoothed (cutoffToNote (cutoffHz));
            resonance = constantSmoothed (resonanceValue);
            gainDb = constantSmoothed (gainValue);
        }

        // What the filter reads besides the pair, as the fixture holds it now.
        MultiModeFilter::RunInputs inputs()
        {
            // The filter advances the fixture's smoothed values through these inputs, as the ramp
            // tests check with getCurrentValue.
            return { p.filter, p.voicing, cutoffNote, resonance, gainDb, mix, sums, noteNumber, pitchBend, rate };
        }

        MultiModeFilter::StereoSample step (float left, float right, int channels = 2)
        {
            return step (filter, left, right, channels);
        }

        MultiModeFilter::StereoSample step (MultiModeFilter& f, float left, float right, int channels = 2)
        {
            // process leaves the four filter sums at 0, as the power-off and no-channel tests
            // check, so the modulation is added back before every sample.
            sums[ModulationDestination::filterCutoff] += cutoffSum;
            sums[ModulationDestination::filterResonance] += resonanceSum;
            sums[ModulationDestination::filterGain] += gainSum;
            sums[ModulationDestination::filterMix] += mixSum;
            return f.process (left, right, channels, inputs());
        }

        // Gain of the filter (left channel) for a steady sine of the given frequency.
        double measureGain (double frequency, size_t settle, size_t length)
        {
            std::vector<float> out (settle + length);

            for (size_t i = 0; i < out.size(); ++i)
            {
                // A 0.5-amplitude sine, so dividing the fitted amplitude by 0.5 gives the gain
                // directly.
                const auto x = (float) (0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * frequency * (double) i / rate));
                out[i] = step (x, x).left;
            }

            // The fit skips the first settle samples, where the transient of a fresh or retuned
            // filter would distort it.
            return fitAmplitude (out, settle, length, frequency, rate) / 0.5;
        }

        // Enough periods and settling for the frequency and a filter time constant.
        double measureGain (double frequency)
        {
            // At 96 kHz a 1 kHz tone has a period of 96 samples, giving settle 20000 and length
            // 8192. A 20 Hz tone has a period of 4800, giving length 14400.
            const auto period = (size_t) std::ceil (rate / frequency);
            return measureGain (frequency, std::max<size_t> (20000, 4 * period), std::max<size_t> (8192, 3 * period));
        }

        // The effective cutoff that a requested cutoff in Hz comes out as.
        static double effectiveCutoff (float hz) { return noteToCutoff (cutoffToNote (hz)); }
    };

    double toDb (double gain) { return 20.0 * std::log10 (gain); }
}

//==============================================================================
TEST_F (MultiModeFilterTest, SteadySineResponsesMatchEachType)
{
    // +12 dB as an amplitude ratio, about 3.98107.
    const double a2For12dB = std::pow (10.0, 12.0 / 20.0);

    struct Case { const char* what; int type; float gain; double frequencyOverCutoff; double expected; double tolerance; };
    const Case cases[] = {
        { "LP12 near DC",         lp12,  0.0f, 0.001,  1.0,               1e-4 },
        { "LP12 at cutoff",       lp12,  0.0f, 1.0,    0.70710677,        1e-4 },
        { "LP24 near DC",         lp24,  0.0f, 0.001,  1.0,               1e-4 },
        { "LP24 at cutoff",       lp24,  0.0f, 1.0,    std::sqrt (0.5),   1e-4 },
        { "HP12 at cutoff",       hp12,  0.0f, 1.0,    0.70710677,        1e-4 },
        { "HP12 far above",       hp12,  0.0f, 20.0,   1.0,               1e-3 },
        { "HP24 at cutoff",       hp24,  0.0f, 1.0,    std::sqrt (0.5),   1e-4 },
        { "BP12 peak is Q",       bp12,  0.0f, 1.0,    0.70710677,        1e-4 },
        { "notch null",           notch12, 0.0f, 1.0,  0.0,               1e-4 },
        { "notch far below",      notch12, 0.0f, 0.01, 1.0,               1e-3 },
        { "allpass below",        allPass12, 0.0f, 0.25, 1.0,             1e-5 },
        { "allpass at cutoff",    allPass12, 0.0f, 1.0,  1.0,             1e-5 },
        { "allpass above",        allPass12, 0.0f, 4.0,  1.0,             1e-5 },
        { "peak +12 dB",          peak12, 12.0f, 1.0,  a2For12dB,         1e-4 },
        { "peak -12 dB",          peak12, -12.0f, 1.0, 1.0 / a2For12dB,   1e-4 },
        { "peak +24 dB",          peak12, 24.0f, 1.0,  3.9810687 * 3.9810687, 1e-4 },
        { "peak far off",         peak12, 12.0f, 0.01, 1.0,               1e-3 },
        { "low shelf +12 low",    ls12,  12.0f, 0.01,  a2For12dB,         2e-3 },
        { "low shelf +12 high",   ls12,  12.0f, 20.0,  1.0,               2e-3 },
        { "low shelf +12 midway", ls12,  12.0f, 1.0,   std::sqrt (a2For12dB), 1e-4 },
        { "low shelf -12 low",    ls12, -12.0f, 0.01,  1.0 / a2For12dB,   2e-3 },
        { "high shelf +12 high",  hs12,  12.0f, 20.0,  a2For12dB,         2e-3 },
        { "high shelf +12 low",   hs12,  12.0f, 0.01,  1.0,               2e-3 },
        { "high shelf +12 midway", hs12, 12.0f, 1.0,   std::sqrt (a2For12dB), 1e-4 },
        { "high shelf -12 high",  hs12, -12.0f, 20.0,  1.0 / a2For12dB,   2e-3 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        filter.reset();
        configure (c.type, 1000.0f, 0.0f, c.gain);
        // Measured relative to the effective cutoff, because the Hz to note to Hz round trip
        // shifts it slightly (1000 becomes 1000.0001).
        const double measured = measureGain (effectiveCutoff (1000.0f) * c.frequencyOverCutoff);
        // Dividing both sides by max(expected, 1) makes the tolerance relative for gains above 1
        // and absolute below. For the +24 dB peak, about 15.85, 1e-4 is then a fraction of the
        // gain.
        EXPECT_NEAR (measured / std::max (c.expected, 1.0), c.expected / std::max (c.expected, 1.0), c.tolerance);
    }
}

TEST_F (MultiModeFilterTest, ConstantInputThroughLowPassComesOutUnchanged)
{
    // A 24 dB low-pass has unity DC gain, so 0.25 must come out as 0.25 once settled.
    configure (lp24, 500.0f);
    float out = 0.0f;

    for (int i = 0; i < 20000; ++i)
        out = step (0.25f, 0.25f).left;

    EXPECT_NEAR (out, 0.25f, 1e-6f);
}

TEST_F (MultiModeFilterTest, TwentyFourDecibelSlopesAreTwiceTheTwelveDecibelOnes)
{
    struct Case { int type12, type24; double frequencyOverCutoff; };
    // The low-pass types are measured 4 and 8 times above the cutoff and the high-pass types 8
    // times below, far enough into the stopband for the slope ratio to approach 2.
    const Case cases[] = { { lp12, lp24, 8.0 }, { lp12, lp24, 4.0 }, { hp12, hp24, 1.0 / 8.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.frequencyOverCutoff);
        const double frequency = effectiveCutoff (1000.0f) * c.frequencyOverCutoff;

        filter.reset();
        configure (c.type12, 1000.0f);
        const double db12 = toDb (measureGain (frequency));

        filter.reset();
        configure (c.type24, 1000.0f);
        const double db24 = toDb (measureGain (frequency));

        // The 12 dB result must be well into the stopband, or the ratio would mean little.
        EXPECT_LT (db12, -20.0);
        EXPECT_NEAR (db24 / db12, 2.0, 0.002);
    }
}

TEST_F (MultiModeFilterTest, ZeroGainLeavesPeakAndShelvesExactlyTransparent)
{
    // A fixed seed gives a reproducible input. The checks are exact, so zero gain must pass even
    // resonance 0.8 without any rounding change.
    juce::Random random (7);

    for (int type : { peak12, ls12, hs12 })
    {
        SCOPED_TRACE (type);
        filter.reset();
        configure (type, 700.0f, 0.8f, 0.0f);

        for (int i = 0; i < 3000; ++i)
        {
            const float l = random.nextFloat() * 2.0f - 1.0f, r = random.nextFloat() - 0.5f;
            const auto out = step (l, r);
            ASSERT_EQ (out.left, l) << i;
            ASSERT_EQ (out.right, r) << i;
        }
    }
}

TEST_F (MultiModeFilterTest, MixZeroGivesTheDrySignalWhileTheSectionsKeepRunning)
{
    // Checks the other types too: mix 0 must not stop any of them from running their sections.
    for (int type = lp12; type <= hs12; ++type)
    {
        SCOPED_TRACE (type);
        MultiModeFilter reference;
        filter.reset();
        configure (type, 800.0f, 0.6f, 9.0f);
        juce::Random random (type);
        std::vector<float> input (4000);

        for (auto& x : input)
            x = random.nextFloat() * 2.0f - 1.0f;

        // Filter: mix 0 for the first half, then 1; reference: mix 1 throughout.
        for (size_t i = 0; i < input.size(); ++i)
        {
            mix = constantSmoothed (i < 2000 ? 0.0f : 1.0f);
            const auto out = step (input[i], -input[i]);

            mix = constantSmoothed (1.0f);
            const auto expected = step (reference, input[i], -input[i]);

            if (i < 2000)
            {
                ASSERT_EQ (out.left, input[i]) << i;
                ASSERT_EQ (out.right, -input[i]) << i;
            }
            else
            {
                // After the switch the output matches a filter that always had mix 1, so the
                // sections ran through the dry half.
                ASSERT_EQ (out.left, expected.left) << i;
                ASSERT_EQ (out.right, expected.right) << i;
            }
        }
    }
}

TEST_F (MultiModeFilterTest, MixModulationIsScaledAndLimited)
{
    configure (lp12, 200.0f);

    // 0.5 + 0.01 x -100 is limited at 0: the dry signal.
    mix = constantSmoothed (0.5f);
    // Mix modulation is scaled by 0.01: 0.5 + 0.01 * -100 = -0.5, which is limited to 0.
    mixSum = -100.0f;
    EXPECT_EQ (step (0.5f, 0.5f).left, 0.5f);

    // 0.5 + 0.01 x 50 = 1 is the fully filtered signal; 0.5 alone the midpoint.
    struct Case { float smoothed, sum; };
    for (const auto c : { Case { 0.5f, 50.0f }, Case { 0.5f, 0.0f } })
    {
        filter.reset();
        MultiModeFilter reference;

        for (int i = 0; i < 200; ++i)
        {
            const auto x = (float) std::sin (i * 0.3);
            mix = constantSmoothed (c.smoothed);
            mixSum = c.sum;
            const auto out = step (x, x).left;

            mix = constantSmoothed (1.0f);
            mixSum = 0.0f;
            const auto wet = step (reference, x, x).left;
            // For mix 0.5 the expected value is dry + 0.5 * (wet - dry); for 0.5 + 0.01 * 50 = 1
            // it is wet alone.
            const auto expected = c.sum > 0.0f ? wet : (wet - x) * 0.5f + x;
            ASSERT_EQ (out, expected) << i;
        }
    }
}

TEST_F (MultiModeFilterTest, ResonanceFollowsTheTableAtTheCutoff)
{
    // The low-pass gain at its cutoff is 0.70710677 x Q.
    struct Case { float smoothed; float sum; double q; double tolerance; };
    // Each row gives smoothed resonance, modulation sum, the resulting Q and a tolerance. The sum
    // adds 0.01 per unit, so 10 gives r = 1.1.
    const Case cases[] = {
        { 0.0f,   0.0f, 1.0,        1e-5 },
        { 0.5f,   0.0f, 9.9991655,  1e-5 },
        { 1.0f,   0.0f, 93.779327,  1e-4 },
        { 1.0f,  10.0f, 100.0,      1e-4 },  // r = 1.1, limited
        { 1.0f,  70.0f, 100.0,      1e-4 },  // r = 1.7
        { 1.0f, 100.0f, 60.7,       1e-2 },  // r = 2, the approximant falls again
        { 0.5f, -90.0f, 1.0,        1e-5 },  // never below 1
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.q);
        filter.reset();
        configure (lp12, 2000.0f, c.smoothed);
        resonanceSum = c.sum;
        const double frequency = effectiveCutoff (2000.0f);
        // The 60000-sample settle lets a high-Q section finish ringing before the fit.
        const double measured = measureGain (frequency, 60000, 8192);
        EXPECT_NEAR (measured / (0.70710677 * c.q), 1.0, c.tolerance);
    }
}

TEST_F (MultiModeFilterTest, ResonanceSharpensOnlyTheFirstSectionOf24DecibelTypes)
{
    // With Q = 10 the cascade's gain at the cutoff is 0.54119605 x 10 x 1.3065629
    // (first section at its Q, second at the fixed Butterworth Q).
    configure (lp24, 1500.0f, 0.5f);
    const double measured = measureGain (effectiveCutoff (1500.0f), 60000, 8192);
    // The product is 0.54119605 * 1.3065629 = 0.7071, times the Q of 9.9991655, about 7.07.
    EXPECT_NEAR (measured / (0.54119605 * 9.9991655 * 1.3065629), 1.0, 1e-4);
}

TEST_F (MultiModeFilterTest, ResonanceRampsTwiceAsFastAsTheOtherSettings)
{
    configure (lp12, 1000.0f);
    // The mix reset gives a 100-step ramp; after 10 samples it must read 0.1, while resonance
    // reads 0.2, so resonance is stepped twice per sample.
    resonance.reset (100);
    resonance.setCurrentAndTargetValue (0.0f);
    resonance.setTargetValue (1.0f);
    mix.reset (100);
    mix.setCurrentAndTargetValue (0.0f);
    mix.setTargetValue (1.0f);

    for (int i = 0; i < 10; ++i)
        step (0.1f, 0.1f);

    EXPECT_NEAR (resonance.getCurrentValue(), 0.2f, 1e-6f);
    EXPECT_NEAR (mix.getCurrentValue(), 0.1f, 1e-6f);
}

TEST_F (MultiModeFilterTest, CutoffsComeBackFromTheNoteDomainAsTabled)
{
    struct Case { float requested; double effective; double rateOfVoice; };
    // Each row gives the requested cutoff, the cutoff it comes out as after the note round trip,
    // and the voice rate.
    const Case cases[] = {
        { 20000.0f, 19797.707, 96000.0 },
        { 20000.0f, 19797.707, 44100.0 }, // the low-rate limit does not bite at 22.05 kHz host rate
        { 20.0f,    20.026651, 96000.0 },
        { 440.0f,   440.0,     96000.0 },
        { 1000.0f,  1000.0001, 96000.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.requested);
        rate = c.rateOfVoice;
        filter.reset();
        configure (lp12, c.requested);
        // Settling and fit length grow with the period in samples, so a 20 Hz tone still gets
        // several whole periods.
        const auto period = (size_t) std::ceil (rate / c.effective);
        EXPECT_NEAR (measureGain (c.effective, 30000 + 4 * period, 2 * period + 4096), 0.70710677, 1e-4);
    }
}

TEST_F (MultiModeFilterTest, CutoffModulationMovesByTheSemitoneScaleAndIsLimited)
{
    // A sum of 100 moves the cutoff by 119.5894 semitones; from 20 Hz that
    // lands on the 20 kHz limit region, from 1 kHz it is clamped at 20 kHz.
    configure (lp12, 1000.0f);
    // From about note 83.2, a sum of -100 moves down 119.59 semitones, below 20 Hz, and the cutoff
    // stops at the 20 Hz floor.
    cutoffSum = -100.0f; // far below 20 Hz: limited at 20 Hz
    EXPECT_NEAR (measureGain (20.0, 60000, 9600), 0.70710677, 1e-4);

    filter.reset();
    // The scale is 1.195894 semitones per unit sum, so 12 / 1.195894, about 10.03, moves the
    // cutoff up exactly one octave.
    cutoffSum = 12.0f / 1.195894f; // one octave up
    EXPECT_NEAR (measureGain (2.0 * effectiveCutoff (1000.0f)), 0.70710677, 2e-4);

    filter.reset();
    cutoffSum = 100.0f;
    // From 1 kHz, +119.59 semitones is far above 20 kHz, and the cutoff is clamped there.
    EXPECT_NEAR (measureGain (20000.0), 0.70710677, 1e-4);
}

TEST_F (MultiModeFilterTest, KeyFollowFollowsTheTable)
{
    *p.filter.keyfollow = true;

    // note, bend, transpose -> factor on the cutoff (note 48 is no change).
    struct Case { float note; float bend; float transpose; double factor; };
    // Each row gives note, bend and transpose, with the expected factor on the cutoff. 60 is one
    // octave above 48, so the factor is 2, and 36 gives 0.5. The key is the truncated sum of the
    // three, so 127.9 still acts as 127.
    const Case cases[] = {
        { 48.0f,  0.0f,  0.0f, 1.0 },
        { 60.0f,  0.0f,  0.0f, 2.0 },
        { 36.0f,  0.0f,  0.0f, 0.5 },
        { 96.0f,  0.0f,  0.0f, 15.9924 },
        { 127.0f, 0.0f,  0.0f, 90.42456 },
        { 100.0f, 30.0f, 24.0f, 196.66 },   // key 154, through bend and transpose
        { 127.0f, 0.9f,  0.0f, 90.42456 },  // the key is truncated
    };

    // The 100 Hz effective cutoff that each factor multiplies.
    const double base = effectiveCutoff (100.0f);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.note + c.bend + c.transpose);
        filter.reset();
        configure (lp12, 100.0f);
        noteNumber = c.note;
        pitchBend = c.bend;
        *p.voicing.transpose = c.transpose;
        // The gain at base * factor is the at-cutoff value only if key follow moved the cutoff
        // exactly there.
        EXPECT_NEAR (measureGain (base * c.factor), 0.70710677, 5e-5);
    }
}

TEST_F (MultiModeFilterTest, KeyFollowTruncatesTowardsZeroAndIsIgnoredWhenOff)
{
    configure (lp12, 3000.0f);
    // Renders 500 samples of a sine from a reset filter for one key-follow setting, note and bend.
    auto render = [this] (bool keyfollow, float note, float bend)
    {
        *p.filter.keyfollow = keyfollow;
        noteNumber = note;
        pitchBend = bend;
        filter.reset();
        std::vector<float> out;

        for (int i = 0; i < 500; ++i)
            out.push_back (step ((float) std::sin (i * 0.05), 0.0f).left);

        return out;
    };

    // note + bend is truncated towards zero: -0.5 gives key 0, the same as no bend, but -1.0 gives
    // key -1.
    EXPECT_EQ (render (true, 0.0f, -0.5f), render (true, 0.0f, 0.0f));   // -0.5 -> key 0
    EXPECT_NE (render (true, 0.0f, -1.0f), render (true, 0.0f, 0.0f));
    // 60.99 truncates to 60.
    EXPECT_EQ (render (true, 60.0f, 0.99f), render (true, 60.0f, 0.0f));
    // With key follow off, note and bend change nothing.
    EXPECT_EQ (render (false, 60.0f, 0.0f), render (false, 90.0f, 3.0f));
    EXPECT_NE (render (true, 60.0f, 0.0f), render (false, 60.0f, 0.0f));
}

TEST_F (MultiModeFilterTest, SectionsCarryOverAndIdleSecondSectionsResume)
{
    configure (lp24, 300.0f, 0.3f);

    // Excite both sections, then decay the first ones under LP 12dB: the
    // second sections keep what they held and ring out when LP 24dB returns.
    auto excite = [this] (MultiModeFilter& f, bool use24First)
    {
        *p.filter.type = use24First ? lp24 : lp12;
        // Excites the filter under the given type. Under lp24 both sections take up energy; under
        // lp12 only the first does.
        for (int i = 0; i < 3000; ++i)
            step (f, (float) std::sin (i * 0.02), 0.0f);

        *p.filter.type = lp12;
        // 20000 silent samples under lp12 let the first sections decay; the second sections are
        // left holding their last state.
        for (int i = 0; i < 20000; ++i)
            step (f, 0.0f, 0.0f);

        *p.filter.type = lp24;
        // One lp24 sample brings the second sections back, so only a filter that ran lp24 earlier
        // rings here.
        return std::abs (step (f, 0.0f, 0.0f).left);
    };

    MultiModeFilter neverUsed24;
    EXPECT_GT (excite (filter, true), 1e-3f);
    EXPECT_LT (excite (neverUsed24, false), 1e-9f);

    // Ringing carries on without any input: nothing clears the sections.
    MultiModeFilter ringing;
    configure (lp12, 300.0f, 0.6f);
    // Ten samples of 1 make an impulse that the resonant low-pass keeps ringing after the input
    // falls silent.
    for (int i = 0; i < 1000; ++i)
        step (ringing, i < 10 ? 1.0f : 0.0f, 0.0f);
    EXPECT_GT (std::abs (step (ringing, 0.0f, 0.0f).left), 1e-4f);

    ringing.reset();
    // reset is what clears the sections: silence in gives exactly 0 out.
    EXPECT_EQ (step (ringing, 0.0f, 0.0f).left, 0.0f);
}

TEST_F (MultiModeFilterTest, OneChannelFiltersOnlyTheLeftAndLeavesTheRightSectionsUntouched)
{
    configure (hp12, 2000.0f, 0.4f);
    MultiModeFilter fresh;

    for (int i = 0; i < 1000; ++i)
    {
        const float x = (float) std::sin (i * 0.1 + 0.3);
        // With one channel, the right input comes back untouched and only the left is filtered.
        const auto out = step (x, x * 0.5f, 1);
        ASSERT_EQ (out.right, x * 0.5f);
        ASSERT_NE (out.left, x);
    }

    // The right sections are still empty: from now on the right channel
    // matches a filter that starts fresh.
    for (int i = 0; i < 500; ++i)
    {
        const float x = (float) std::cos (i * 0.07);
        const auto out = step (x, x, 2);
        const auto expected = step (fresh, x, x, 2);
        // The right sections never ran, so they behave like a fresh filter's.
        ASSERT_EQ (out.right, expected.right) << i;
    }
}

TEST_F (MultiModeFilterTest, NoChannelStillStepsTheSettingsButFiltersNothing)
{
    configure (lp12, 1000.0f);
    mix.reset (10);
    mix.setCurrentAndTargetValue (0.0f);
    mix.setTargetValue (1.0f);
    // The filter sums are set directly, because process is called without step here.
    sums[ModulationDestination::filterGain] = 5.0f;

    const auto out = filter.process (0.3f, 0.4f, 0, inputs());
    EXPECT_EQ (out.left, 0.3f);
    EXPECT_EQ (out.right, 0.4f);
    // A 10-step ramp from 0 to 1, advanced by one step, reads 0.1.
    EXPECT_NEAR (mix.getCurrentValue(), 0.1f, 1e-6f);
    EXPECT_EQ (sums[ModulationDestination::filterGain], 0.0f);

    // The sections were not run.
    mix = constantSmoothed (1.0f);
    MultiModeFilter fresh;
    // Equal output with a fresh filter shows that the call with no channels left the sections
    // empty.
    EXPECT_EQ (step (0.3f, 0.4f).left, step (fresh, 0.3f, 0.4f).left);
}

TEST_F (MultiModeFilterTest, PowerOffPassesTheSignalAndOnlyClearsTheSums)
{
    configure (bp12, 1500.0f, 0.5f);
    MultiModeFilter alwaysOn;
    std::vector<float> input (3000);
    juce::Random random (3);

    for (auto& x : input)
        x = random.nextFloat() - 0.5f;

    // Both filters see the same 1000 samples, so their sections hold the same state before power
    // goes off.
    for (size_t i = 0; i < 1000; ++i)
    {
        step (input[i], input[i]);
        step (alwaysOn, input[i], input[i]);
    }

    *p.filter.power = false;
    mix.reset (50);
    mix.setCurrentAndTargetValue (0.0f);
    mix.setTargetValue (1.0f);

    for (int i = 0; i < 100; ++i)
    {
        for (int d = 0; d < ModulationDestination::count; ++d)
            sums[d] = 3.0f;

        // Called directly, so the sums stay at the 3.0 set above rather than gaining the fixture's
        // modulation.
        const auto out = filter.process (0.7f, -0.2f, 2, inputs());
        ASSERT_EQ (out.left, 0.7f);
        ASSERT_EQ (out.right, -0.2f);

        for (int d = 0; d < ModulationDestination::count; ++d)
        {
            // Relies on the four filter destinations lying next to each other from filterCutoff to
            // filterMix; every other sum must stay untouched.
            const bool filterSum = d >= ModulationDestination::filterCutoff && d <= ModulationDestination::filterMix;
            ASSERT_EQ (sums[d], filterSum ? 0.0f : 3.0f) << d;
        }
    }

    // Mix is not stepped while powered off, so the 50-step ramp is still at 0.
    EXPECT_EQ (mix.getCurrentValue(), 0.0f);
    std::fill (std::begin (sums), std::end (sums), 0.0f);
    mix = constantSmoothed (1.0f);
    *p.filter.power = true;

    // Matching the always-on filter sample for sample shows that power off froze the sections
    // without clearing them.
    for (size_t i = 1000; i < input.size(); ++i)
        ASSERT_EQ (step (input[i], input[i]).left, step (alwaysOn, input[i], input[i]).left) << i;
}

TEST_F (MultiModeFilterTest, ExtremeSettingsAndLowRatesStayFiniteAndBounded)
{
    *p.filter.keyfollow = true;
    // Key follow with note 127, bend 64 and transpose 64 pushes the key to 255, far above any
    // note.
    noteNumber = 127.0f;
    pitchBend = 64.0f;
    *p.voicing.transpose = 64.0f;

    struct Extreme { float cutoffHz, resonance, gain, cutoffSum, resonanceSum, gainSum; };
    // Each row gives cutoff, resonance and gain, then the three modulation sums, chosen to push
    // each setting past its limits.
    const Extreme extremes[] = {
        { 20000.0f, 1.0f,  24.0f,  800.0f,  100.0f,  800.0f },
        { 20000.0f, 1.0f, -24.0f,  100.0f,   30.0f, -800.0f },
        { 20.0f,    1.0f,  24.0f, -800.0f,  800.0f,  100.0f },
        { 20.0f,    0.0f,   0.0f,    0.0f, -800.0f,    0.0f },
    };

    for (double voiceRateUnderTest : { 8000.0, 16000.0, 22050.0, 32000.0, 44100.0, 192000.0 })
    {
        for (int type = lp12; type <= hs12; ++type)
        {
            for (const auto& e : extremes)
            {
                SCOPED_TRACE (juce::String (voiceRateUnderTest) + " type " + juce::String (type)
                              + " cutoff " + juce::String (e.cutoffHz));
                rate = voiceRateUnderTest;
                filter.reset();
                configure (type, e.cutoffHz, e.resonance, e.gain);
                cutoffSum = e.cutoffSum;
                resonanceSum = e.resonanceSum;
                gainSum = e.gainSum;
                juce::Random random (type);
                float peak = 0.0f;

                for (int i = 0; i < 3000; ++i)
                {
                    // (i / 50) % 2 switches sign every 50 samples, a square wave with a 100-sample
                    // period.
                    const float x = (i / 50) % 2 == 0 ? 1.0f : -1.0f;
                    const auto out = step (x, random.nextFloat() * 2.0f - 1.0f);
                    ASSERT_TRUE (std::isfinite (out.left) && std::isfinite (out.right)) << i;
                    peak = std::max ({ peak, std::abs (out.left), std::abs (out.right) });
                }

                // The bound is loose; it catches blow-ups, not exact levels.
                EXPECT_LT (peak, 2.0e4f);
            }
        }
    }
}

TEST_F (MultiModeFilterTest, LowRateLimitsTheCutoffBelowHalfTheRate)
{
    // At a voice rate of 16 kHz a 20 kHz cutoff would sit beyond Nyquist; the
    // limit keeps the low-pass a low-pass that passes a low tone unchanged.
    rate = 16000.0;
    configure (lp12, 20000.0f);
    // A 500 Hz tone passes with unity gain, so the limited cutoff is still well above it.
    EXPECT_NEAR (measureGain (500.0), 1.0, 1e-3);

    configure (lp24, 20000.0f);
    filter.reset();
    // The expected value is the lp24 gain at its cutoff, so the limit places the cutoff at 0.49 *
    // 16000 = 7840 Hz.
    EXPECT_NEAR (measureGain (0.49 * 16000.0, 20000, 8192), std::sqrt (0.5), 1e-3);
}

TEST_F (MultiModeFilterTest, NonFiniteInputDoesNotPoisonTheSections)
{
    configure (lp12, 1000.0f, 0.5f);
    MultiModeFilter fresh;

    for (int i = 0; i < 100; ++i)
        step (0.5f, 0.5f);

    // A NaN on the left and infinity on the right, after 100 samples of history.
    step (std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity());

    for (int i = 0; i < 200; ++i)
    {
        const auto out = step (0.25f, 0.25f);
        const auto expected = step (fresh, 0.25f, 0.25f);
        // Bit-for-bit agreement with a fresh filter shows that the sections are cleared after a
        // non-finite sample rather than carrying it on.
        ASSERT_EQ (out.left, expected.left) << i;
        ASSERT_EQ (out.right, expected.right) << i;
    }
}

TEST (PadeTan, AgreesWithTanBelowOnePointTwo)
{
    // The relative error stays below 1e-9 for angles from 0.001 up to 1.191.
    for (double w = 0.001; w < 1.2; w += 0.01)
        EXPECT_NEAR (padeTan (w) / std::tan (w), 1.0, 1e-9) << w;
}

//==============================================================================
// Two channels run side by side, and while the settings hold for a render
// call the voice hands the filter runs of samples at once. Each channel must
// come out bit for bit as the same samples one at a time through a filter of
// one channel, through one section and two, including samples that send a
// section non-finite.
TEST_F (MultiModeFilterTest, StereoAndRunsGiveTheSamplesOfOneChannelAtATime)
{
    struct Case { int type; float cutoff, resonance, gain, mix; };
    const Case cases[] = {
        { lp12, 1000.0f, 0.3f, 0.0f, 1.0f },
        { lp24, 2500.0f, 1.0f, 0.0f, 0.7f },
        { hp24, 300.0f, 0.9f, 0.0f, 1.0f },
        { peak12, 1500.0f, 0.4f, 9.0f, 0.6f },
        { hs12, 4000.0f, 0.1f, -12.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("type " + juce::String (c.type));
        configure (c.type, c.cutoff, c.resonance, c.gain);
        mix = constantSmoothed (c.mix);

        juce::Random random (7);
        std::vector<float> left (4000), right (4000);

        for (size_t i = 0; i < left.size(); ++i)
        {
            left[i] = random.nextFloat() * 2.0f - 1.0f;
            right[i] = random.nextFloat() * 2.0f - 1.0f;
        }

        // Non-finite inputs and one too large for the sections' float output.
        left[70] = std::numeric_limits<float>::quiet_NaN();
        right[71] = std::numeric_limits<float>::infinity();
        left[120] = right[120] = 3.0e38f;

        // Expected: each channel alone, as the left one of a one-channel filter.
        MultiModeFilter monoLeft, monoRight, stereo, runs;
        std::vector<float> expectedLeft (left.size()), expectedRight (left.size());
        std::vector<float> stereoLeft (left.size()), stereoRight (left.size());

        for (size_t i = 0; i < left.size(); ++i)
        {
            expectedLeft[i] = step (monoLeft, left[i], 0.0f, 1).left;
            expectedRight[i] = step (monoRight, right[i], 0.0f, 1).left;
            const auto out = step (stereo, left[i], right[i], 2);
            stereoLeft[i] = out.left;
            stereoRight[i] = out.right;
        }

        // The run path is prepared per call through beginCall before any processRun.
        runs.beginCall (true);
        std::vector<float> runLeft (left), runRight (right);
        // One inputs bundle serves every run, because the settings hold for the whole call.
        const auto runInputs = inputs();

        for (size_t start = 0; start < left.size(); start += 32)
        {
            // Blocks of 32 samples; std::min shortens a final block if the length is not a
            // multiple of 32.
            const int count = (int) std::min<size_t> (32, left.size() - start);
            // The runs filter in place, so they work on copies of the input.
            runs.processRun (runLeft.data() + start, runRight.data() + start, count, 2, runInputs);
        }

        for (size_t i = 0; i < left.size(); ++i)
        {
            // bitsOf compares bit patterns, so NaN outputs count as equal where == would fail.
            ASSERT_EQ (bitsOf (stereoLeft[i]), bitsOf (expectedLeft[i])) << i;
            ASSERT_EQ (bitsOf (stereoRight[i]), bitsOf (expectedRight[i])) << i;
            ASSERT_EQ (bitsOf (runLeft[i]), bitsOf (expectedLeft[i])) << i;
            ASSERT_EQ (bitsOf (runRight[i]), bitsOf (expectedRight[i])) << i;
        }

        // The samples went through the sections: the output is no copy of the input.
        EXPECT_NE (bitsOf (expectedLeft[10]), bitsOf (left[10]));
    }
}
