/*
 * Tests a seeded noise oscillator that sums unison voices of white noise, spreads them across the
 * stereo field and passes each channel through a first-order low- or high-pass colour filter. The
 * fixture holds the stage and unison parameters, the smoothed cutoff note, pan and level, the
 * modulation sum array and the sample rate, and `step` hands all of them to `process` for one
 * stereo sample. Most tests rebuild the expected output from a `juce::Random` with the same seed
 * and JUCE's first-order IIR coefficient makers, so exact equality proves the same draw order and
 * the same coefficients. Other tests check correlation, energy, finiteness and repeatability.
 */
#include "FilterTestSupport.h"

#include <algorithm>

namespace
{
    // Shared by the oscillator and every `ReferenceNoise`, so both produce the same draw sequence.
    constexpr juce::int64 seed = 20240611;

    class NoiseOscillatorTest : public ::testing::Test
    {
    protected:
        StageParameters p;
        NoiseOscillator noise;
        // Starts zeroed, so nothing is modulated until a test writes an entry. Several tests rely
        // on `process` zeroing the oscillator4 entries after reading them.
        float sums[ModulationDestination::count] {};
        // The default cutoff of 20 kHz makes the low-pass colour the noise as little as the range
        // allows.
        juce::SmoothedValue<float> cutoffNote = constantSmoothed (cutoffToNote (20000.0f));
        juce::SmoothedValue<float> pan = constantSmoothed (0.5f);
        juce::SmoothedValue<float> level = constantSmoothed (1.0f);
        // Tests lower this to reach the cutoff limit of 0.49 times the rate.
        double rate = 96000.0;

        // With power off, `process` returns silence, so every test starts powered on.
        void SetUp() override
        {
            *p.oscillator4.power = true;
            noise.setSeed (seed);
        }

        // In these tests, filter type 0 is low-pass and 1 is high-pass. Pan and level are left as
        // they are.
        void configure (int filterType, float cutoffHz, int voices, float width)
        {
            *p.oscillator4.filterType = filterType;
            cutoffNote = constantSmoothed (cutoffToNote (cutoffHz));
            *p.unison.oscillator4Voices = voices;
            *p.unison.oscillator4Width = width;
        }

        NoiseOscillator::StereoSample step (NoiseOscillator& oscillator)
        {
            // Every argument is a fixture member, so smoothing state and cleared sums carry over
            // from one call to the next.
            return oscillator.process (p.oscillator4, p.unison, cutoffNote, pan, level, sums, rate);
        }

        NoiseOscillator::StereoSample step() { return step (noise); }

        std::vector<NoiseOscillator::StereoSample> render (size_t numSamples)
        {
            std::vector<NoiseOscillator::StereoSample> out (numSamples);

            for (auto& s : out)
                s = step();

            return out;
        }
    };

    // The same noise and colour filtering, built from JUCE's own generator and
    // coefficient makers.
    struct ReferenceNoise
    {
        juce::Random random { seed };
        // Each channel needs its own filter because each keeps its own history.
        juce::dsp::IIR::Filter<float> left, right;

        void design (bool highPass, double sampleRate, float cutoffHz)
        {
            using Coefficients = juce::dsp::IIR::Coefficients<float>;
            // Only the coefficients are replaced and the filter state is kept, so calling `design`
            // every sample follows a moving cutoff without clicks from resets.
            left.coefficients = highPass ? Coefficients::makeFirstOrderHighPass (sampleRate, cutoffHz)
                                         : Coefficients::makeFirstOrderLowPass (sampleRate, cutoffHz);
            right.coefficients = highPass ? Coefficients::makeFirstOrderHighPass (sampleRate, cutoffHz)
                                          : Coefficients::makeFirstOrderLowPass (sampleRate, cutoffHz);
        }

        // Maps `nextFloat` in [0, 1) to [-1, 1), whose variance is 1/3. A gain of 0.5 brings it to
        // the 1/12 used by the energy test.
        float draw() { return (float) ((double) random.nextFloat() * 2.0 - 1.0); }
    };

    // Zero-lag correlation without mean removal, which suits zero-mean noise. A silent channel
    // makes the denominator zero.
    double correlation (const std::vector<NoiseOscillator::StereoSample>& s)
    {
        double lr = 0.0, ll = 0.0, rr = 0.0;

        for (const auto& x : s)
        {
            lr += (double) x.left * x.right;
            ll += (double) x.left * x.left;
            rr += (double) x.right * x.right;
        }

        return lr / std::sqrt (ll * rr);
    }

    // Mean square of the left channel only.
    double energy (const std::vector<NoiseOscillator::StereoSample>& s)
    {
        double e = 0.0;

        for (const auto& x : s)
            e += (double) x.left * x.left;

        return e / (double) s.size();
    }
}

//==============================================================================
TEST_F (NoiseOscillatorTest, OneVoiceMatchesJuceFirstOrderFiltersOnTheSameNoise)
{
    // Level 0.5 and pan 0.5: each channel gets noise x 0.25 before its filter.
    struct Case { bool highPass; float requestedHz; double voiceRate; float effectiveHz; };
    // The expected cutoff is the request after a round trip through `cutoffToNote` and
    // `noteToCutoff`, unless it exceeds 0.49 times the rate. At 16 kHz that limit is 7840 Hz,
    // below 20 kHz. At 44.1 kHz it is 21609 Hz, so 20 kHz passes unchanged.
    const Case cases[] = {
        { false, 1000.0f,  96000.0, (float) noteToCutoff (cutoffToNote (1000.0f)) },
        { true,  1000.0f,  96000.0, (float) noteToCutoff (cutoffToNote (1000.0f)) },
        { true,  20.0f,    96000.0, (float) noteToCutoff (cutoffToNote (20.0f)) },
        { false, 20000.0f, 44100.0, (float) noteToCutoff (cutoffToNote (20000.0f)) }, // limit does not bite
        { false, 20000.0f, 16000.0, 0.49f * 16000.0f },                               // limit bites
        { true,  20000.0f, 8000.0,  0.49f * 8000.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.requestedHz) + " Hz at " + juce::String (c.voiceRate));
        // A fresh, reseeded oscillator per case, so each case starts from the first draw and empty
        // filters.
        NoiseOscillator oscillator;
        oscillator.setSeed (seed);
        rate = c.voiceRate;
        configure (c.highPass ? 1 : 0, c.requestedHz, 1, 1.0f);
        level = constantSmoothed (0.5f);

        ReferenceNoise reference;
        reference.design (c.highPass, c.voiceRate, c.effectiveHz);

        for (int i = 0; i < 2000; ++i)
        {
            const float x = reference.draw() * 0.25f;
            const auto out = step (oscillator);
            // Exact float equality holds only if the oscillator computes the same coefficients and
            // runs the same arithmetic as JUCE's filter.
            ASSERT_EQ (out.left, reference.left.processSample (x)) << i;
            ASSERT_EQ (out.right, reference.right.processSample (x)) << i;
        }
    }
}

TEST_F (NoiseOscillatorTest, CoefficientsFollowTheCutoffEverySampleAndTypeChangesKeepTheState)
{
    // Ramps the cutoff note over 300 samples from 300 Hz towards 6 kHz. `referenceNote` follows
    // the identical ramp, so both sides use the same cutoff on every sample.
    cutoffNote.reset (300);
    cutoffNote.setCurrentAndTargetValue (cutoffToNote (300.0f));
    cutoffNote.setTargetValue (cutoffToNote (6000.0f));
    *p.unison.oscillator4Voices = 1;

    ReferenceNoise reference;
    juce::SmoothedValue<float> referenceNote;
    referenceNote.reset (300);
    referenceNote.setCurrentAndTargetValue (cutoffToNote (300.0f));
    referenceNote.setTargetValue (cutoffToNote (6000.0f));

    for (int i = 0; i < 400; ++i)
    {
        // Alternates every 100 samples: samples 0–99 are low-pass, 100–199 high-pass, and so on.
        const bool highPass = (i / 100) % 2 == 1;
        *p.oscillator4.filterType = highPass ? 1 : 0;
        // Redesigned without a reset, so when the type switches the filter keeps the history it
        // had before.
        reference.design (highPass, rate, (float) noteToCutoff (referenceNote.getNextValue()));

        // Level 1 times pan weight 0.5.
        const float x = reference.draw() * 0.5f;
        const auto out = step();
        ASSERT_EQ (out.left, reference.left.processSample (x)) << i;
        ASSERT_EQ (out.right, reference.right.processSample (x)) << i;
    }
}

TEST_F (NoiseOscillatorTest, UnisonVoicesFollowTheStereoLayout)
{
    // Gains (left, right) per unison voice; level 1 and pan 0.5 weigh both sides by 0.5.
    struct Case { int voices; float width; std::vector<std::pair<float, float>> gains; };
    // Each voice's gain pair is applied to its own draw, in voice order, and the weighted draws
    // are summed before the filter. With width 0, every voice reaches both sides fully.
    const Case cases[] = {
        { 2, 1.0f,  { { 1, 0 }, { 0, 1 } } },
        { 3, 1.0f,  { { 1, 0 }, { 0.5f, 0.5f }, { 0, 1 } } },
        { 4, 1.0f,  { { 1, 0 }, { 1.0f / 3, 2.0f / 3 }, { 2.0f / 3, 1.0f / 3 }, { 0, 1 } } },
        { 5, 1.0f,  { { 1, 0 }, { 0.25f, 0.75f }, { 0.5f, 0.5f }, { 0.75f, 0.25f }, { 0, 1 } } },
        { 2, 0.5f,  { { 1, 0.5f }, { 0.5f, 1 } } },
        { 3, 0.0f,  { { 1, 1 }, { 1, 1 }, { 1, 1 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.voices) + " voices, width " + juce::String (c.width));
        NoiseOscillator oscillator;
        oscillator.setSeed (seed);
        configure (0, 20000.0f, c.voices, c.width);

        ReferenceNoise reference;
        reference.design (false, rate, (float) noteToCutoff (cutoffToNote (20000.0f)));

        for (int i = 0; i < 500; ++i)
        {
            float left = 0.0f, right = 0.0f;

            for (const auto& g : c.gains)
            {
                // One draw per voice, in the same order the oscillator consumes them.
                const float n = reference.draw();
                left += n * 0.5f * g.first;
                right += n * 0.5f * g.second;
            }

            const auto out = step (oscillator);
            // A tolerance is used here because the summation order of the gain products may differ
            // from the oscillator's.
            ASSERT_NEAR (out.left, reference.left.processSample (left), 1e-6f) << i;
            ASSERT_NEAR (out.right, reference.right.processSample (right), 1e-6f) << i;
        }
    }
}

TEST_F (NoiseOscillatorTest, WidthZeroGivesIdenticalChannels)
{
    // With width 0 each voice weighs both sides equally, so the channels must match exactly.
    for (int voices : { 1, 3, 16 })
    {
        configure (0, 5000.0f, voices, 0.0f);
        const auto out = render (3000);

        for (const auto& s : out)
            ASSERT_EQ (s.left, s.right);

        // Guards against passing trivially on silent output.
        EXPECT_GT (energy (out), 1e-3);
    }
}

TEST_F (NoiseOscillatorTest, WidthSetsTheCorrelationOfTwoVoices)
{
    // Two voices with gains (1, 1 - W) and (1 - W, 1): correlation 2(1 - W) / (1 + (1 - W)^2).
    struct Case { float width; double expected; double tolerance; };
    // Worked example: for W = 0.5, the formula gives 2 × 0.5 / (1 + 0.25) = 0.8.
    const Case cases[] = { { 1.0f, 0.0, 0.02 }, { 0.5f, 0.8, 0.02 }, { 0.0f, 1.0, 1e-12 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        // Clears filter state left over from the previous case.
        noise.reset();
        // A high-pass at 20 Hz leaves the noise nearly white, so the gains alone set the
        // correlation.
        configure (1, 20.0f, 2, c.width);
        const auto out = render (40000);
        EXPECT_NEAR (correlation (out), c.expected, c.tolerance);
    }
}

TEST_F (NoiseOscillatorTest, LowPassAndHighPassSplitTheEnergyAtTheCutoff)
{
    // One voice at level 1 and pan 0.5: white noise of variance 1/12 per channel.
    // A first-order bilinear low-pass keeps the fraction a / (1 + a) of it,
    // the high-pass 1 / (1 + a), with a = tan(pi fc / rate).
    const float cutoff = 1000.0f;
    // Worked example: at about 1000 Hz and 96 kHz, a ≈ tan(π/96) ≈ 0.0327. The low-pass keeps
    // about 0.0317 of the energy and the high-pass about 0.968.
    const double a = std::tan (juce::MathConstants<double>::pi * noteToCutoff (cutoffToNote (cutoff)) / rate);
    const double input = 1.0 / 12.0;

    configure (0, cutoff, 1, 1.0f);
    const double lowPass = energy (render (200000)) / input;

    configure (1, cutoff, 1, 1.0f);
    const double highPass = energy (render (200000)) / input;

    EXPECT_NEAR (lowPass / (a / (1.0 + a)), 1.0, 0.08);
    EXPECT_NEAR (highPass / (1.0 / (1.0 + a)), 1.0, 0.02);
    // Requires the low-pass to keep at least 20 times less energy than the high-pass at this
    // cutoff.
    EXPECT_LT (lowPass * 20.0, highPass);
}

TEST_F (NoiseOscillatorTest, PowerOffIsSilentAndOnlyClearsTheSums)
{
    configure (0, 3000.0f, 2, 0.7f);
    NoiseOscillator alwaysOn;
    alwaysOn.setSeed (seed);

    // Both oscillators read the same constant smoothed values, so their outputs must match while
    // both are on.
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ (step().left, step (alwaysOn).left);

    *p.oscillator4.power = false;
    // Starts a level ramp. If `process` advanced it while off, the current value would drop below
    // 1.
    level.reset (50);
    level.setCurrentAndTargetValue (1.0f);
    level.setTargetValue (0.0f);

    for (int i = 0; i < 100; ++i)
    {
        // Refilled every sample, so the clearing of oscillator4 entries is seen on every call and
        // other destinations must stay untouched.
        for (auto& s : sums)
            s = 2.0f;

        const auto out = step();
        ASSERT_EQ (out.left, 0.0f);
        ASSERT_EQ (out.right, 0.0f);

        for (int d = 0; d < ModulationDestination::count; ++d)
        {
            // The oscillator4 destinations run from cutoff to level inclusive.
            const bool ownSum = d >= ModulationDestination::oscillator4Cutoff && d <= ModulationDestination::oscillator4Level;
            ASSERT_EQ (sums[d], ownSum ? 0.0f : 2.0f) << d;
        }
    }

    // Nothing was drawn, stepped or filtered while off: it picks up where it left.
    EXPECT_EQ (level.getCurrentValue(), 1.0f);
    std::fill (std::begin (sums), std::end (sums), 0.0f);
    // `alwaysOn` was not stepped during the off phase, so matching it afterwards shows that no
    // draws or filter steps happened while off.
    level = constantSmoothed (1.0f);
    *p.oscillator4.power = true;

    for (int i = 0; i < 300; ++i)
    {
        const auto out = step();
        const auto expected = step (alwaysOn);
        ASSERT_EQ (out.left, expected.left) << i;
        ASSERT_EQ (out.right, expected.right) << i;
    }
}

TEST_F (NoiseOscillatorTest, PanAndLevelModulationIsScaledAndClamped)
{
    struct Case { float pan, panSum, level, levelSum; float expectedPan, expectedLevel; };
    // The expected values imply that each unit of sum moves pan or level by 0.01, clamped to [0,
    // 1]. For example, 0.2 + 30 × 0.01 = 0.5 for pan, and 0.7 + 0.8 = 1.5 clamps to 1 for level.
    const Case cases[] = {
        { 0.5f,  100.0f, 1.0f,    0.0f, 1.0f, 1.0f },  // pan clamped fully right
        { 0.5f, -100.0f, 1.0f,    0.0f, 0.0f, 1.0f },  // pan clamped fully left
        { 0.5f,    0.0f, 0.0f,   50.0f, 0.5f, 0.5f },
        { 0.5f,    0.0f, 0.5f, -100.0f, 0.5f, 0.0f },  // level clamped at 0
        { 0.2f,   30.0f, 0.7f,   80.0f, 0.5f, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.panSum) + " / " + juce::String (c.levelSum));
        NoiseOscillator modulated, plain;
        modulated.setSeed (seed);
        plain.setSeed (seed);
        configure (0, 8000.0f, 1, 1.0f);

        for (int i = 0; i < 200; ++i)
        {
            // Reset every sample because the plain step below overwrites pan and level.
            pan = constantSmoothed (c.pan);
            level = constantSmoothed (c.level);
            sums[ModulationDestination::oscillator4Pan] = c.panSum;
            sums[ModulationDestination::oscillator4Level] = c.levelSum;
            const auto out = step (modulated);

            pan = constantSmoothed (c.expectedPan);
            level = constantSmoothed (c.expectedLevel);
            // The sums are not rewritten before this step, so the comparison depends on `process`
            // having zeroed them after the modulated step.
            const auto expected = step (plain);

            ASSERT_NEAR (out.left, expected.left, 1e-7f) << i;
            ASSERT_NEAR (out.right, expected.right, 1e-7f) << i;
        }
    }
}

TEST_F (NoiseOscillatorTest, CutoffModulationMovesBySemitonesAndFoldsBackAtTheTop)
{
    struct Case { float requestedHz, sum; double expectedHz; double tolerance; };
    // The first sum is chosen to add twelve semitones, which doubles the round-tripped cutoff.
    // Cases two and three must reach the 20 Hz floor and the 20 kHz ceiling exactly.
    const Case cases[] = {
        { 1000.0f, 12.0f / 1.195894f, 2.0 * noteToCutoff (cutoffToNote (1000.0f)), 1e-5 }, // one octave up
        { 1000.0f, -100.0f, 20.0,    0.0 },                                               // bottoms out at 20 Hz
        { 5000.0f,  30.0f,  20000.0, 0.0 },                                               // limited at 20 kHz
        { 20000.0f, 100.0f, 15760.0, 2e-3 },                                              // past the Pade peak
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.expectedHz);
        NoiseOscillator oscillator;
        oscillator.setSeed (seed);
        configure (0, c.requestedHz, 1, 1.0f);

        ReferenceNoise reference;
        reference.design (false, rate, (float) c.expectedHz);
        ReferenceNoise unmodulated;
        unmodulated.design (false, rate, (float) noteToCutoff (cutoffToNote (c.requestedHz)));

        float worst = 0.0f, distanceFromUnmodulated = 0.0f;

        for (int i = 0; i < 2000; ++i)
        {
            // Rewritten each sample because `process` zeroes it after use.
            sums[ModulationDestination::oscillator4Cutoff] = c.sum;
            const float x = reference.draw() * 0.5f;
            // Consumes a draw so `unmodulated` stays in step with `reference`. Its own draw is
            // discarded and it filters the same `x`.
            unmodulated.draw();
            const auto out = step (oscillator).left;
            worst = std::max (worst, std::abs (out - reference.left.processSample (x)));
            distanceFromUnmodulated = std::max (distanceFromUnmodulated, std::abs (out - unmodulated.left.processSample (x)));
        }

        if (c.tolerance == 0.0)
            EXPECT_EQ (worst, 0.0f);
        else
            EXPECT_LT (worst, c.tolerance);

        // Confirms that the modulation actually moved the output away from the unmodulated filter.
        EXPECT_GT (distanceFromUnmodulated, 1e-2f);
    }
}

TEST_F (NoiseOscillatorTest, ExtremeSettingsAndLowRatesStayFinite)
{
    for (double voiceRate : { 8000.0, 16000.0, 22050.0, 44100.0 })
    {
        for (int type : { 0, 1 })
        {
            for (float sum : { -800.0f, 0.0f, 800.0f })
            {
                rate = voiceRate;
                configure (type, 20000.0f, 16, 1.0f);
                float peak = 0.0f;

                for (int i = 0; i < 2000; ++i)
                {
                    // Drives cutoff, pan and level modulation to extremes together, rewritten each
                    // sample because `process` zeroes them.
                    for (int d = ModulationDestination::oscillator4Cutoff; d <= ModulationDestination::oscillator4Level; ++d)
                        sums[d] = sum;

                    const auto out = step();
                    ASSERT_TRUE (std::isfinite (out.left) && std::isfinite (out.right));
                    peak = std::max ({ peak, std::abs (out.left), std::abs (out.right) });
                }

                EXPECT_LE (peak, 32.0f); // 16 voices of noise within -1..1, a gain of at most 2
            }
        }
    }
}

TEST_F (NoiseOscillatorTest, SeedMakesTheNoiseRepeatable)
{
    configure (0, 20000.0f, 4, 0.5f);
    NoiseOscillator same, other;
    same.setSeed (seed);
    other.setSeed (seed + 1);
    bool differs = false;

    for (int i = 0; i < 200; ++i)
    {
        const auto a = step();
        const auto b = step (same);
        const auto c = step (other);
        ASSERT_EQ (a.left, b.left);
        ASSERT_EQ (a.right, b.right);
        // Checks that one seed apart gives at least one different sample in 200.
        differs = differs || a.left != c.left;
    }

    EXPECT_TRUE (differs);
}

TEST_F (NoiseOscillatorTest, NonFiniteModulationDoesNotPoisonTheColourFilter)
{
    configure (0, 2000.0f, 2, 1.0f);
    render (100);

    // A NaN cutoff modulation for a single sample.
    sums[ModulationDestination::oscillator4Cutoff] = std::numeric_limits<float>::quiet_NaN();
    const auto poisoned = step();
    // The poisoned sample must come out as silence, not NaN.
    EXPECT_EQ (poisoned.left, 0.0f);
    EXPECT_EQ (poisoned.right, 0.0f);

    for (const auto& s : render (500))
        ASSERT_TRUE (std::isfinite (s.left) && std::isfinite (s.right));

    // Non-zero energy afterwards shows the filter recovered instead of being stuck at zero.
    EXPECT_GT (energy (render (500)), 1e-3);
}

// Every unison voice takes the next draw of the generator, one sample after
// the other, up to the largest count: after samples of 16 voices a single
// voice continues with the draw that follows them.
TEST_F (NoiseOscillatorTest, ManyVoicesTakeTheGeneratorsDrawsInTurn)
{
    for (const int voices : { 3, 9, 16 })
    {
        SCOPED_TRACE (juce::String (voices) + " voices");
        NoiseOscillator oscillator;
        oscillator.setSeed (seed);
        configure (0, 20000.0f, voices, 0.0f);

        ReferenceNoise reference;
        reference.design (false, rate, (float) noteToCutoff (cutoffToNote (20000.0f)));

        for (int i = 0; i < 300; ++i)
        {
            float sum = 0.0f;

            // Each voice takes the next draw, so the reference draws exactly `voices` values per
            // sample.
            for (int v = 0; v < voices; ++v)
                sum += reference.draw() * 0.5f;

            const auto out = step (oscillator);
            ASSERT_NEAR (out.left, reference.left.processSample (sum), 1e-5f) << i;
            ASSERT_NEAR (out.right, reference.right.processSample (sum), 1e-5f) << i;
        }

        // Dropping to one voice must continue with the very next draw, with none skipped for the
        // voices removed.
        configure (0, 20000.0f, 1, 0.0f);

        for (int i = 0; i < 50; ++i)
        {
            const float x = reference.draw() * 0.5f;
            const auto out = step (oscillator);
            ASSERT_NEAR (out.left, reference.left.processSample (x), 1e-5f) << i;
        }
    }
}
