#include "VoiceTestSupport.h"

using namespace VoiceTest;

namespace
{
    constexpr float twoPiF = 6.2831855f;
    constexpr float inverseTwoPiF = 0.15915494f;

    // A fresh voice's velocity ramp is over (exactly 1) well before this sample.
    constexpr int firstComparedSample = 1500;

    class PrecisionTest : public ProbeFixture
    {
    protected:
        void SetUp() override
        {
            ProbeFixture::SetUp();
            auto& env = processor.envelope1Parameters;
            set (env.attack, 0.0f);
            set (env.decay, 0.0f);
            set (env.sustain, 1.0f);
            set (env.level, 1.0f);
        }

        static float sawtoothAt (float position)
        {
            const float phase = position * twoPiF;
            const float b = phase * 0.31830987f;
            return phase <= 3.1415927f ? b : b - 2.0f;
        }
    };
}

//==============================================================================
// "Pulsewidth" above the width: the whole second branch, the difference of the
// position and the width included, is worked out in double precision.
TEST_F (PrecisionTest, PulsewidthSecondBranchFormsTheDifferenceInDouble)
{
    auto& osc = processor.oscillator1Parameters;
    set (osc.waveform, 2);       // sawtooth: the output shows the shaped position
    set (osc.transpose, 0.0f);
    set (osc.level, 1.0f);       // 0.5 of y on each side
    set (osc.pan, 0.5f);

    struct Case { int shaper; float shape; };
    // The unshaped case checks the replayed phase; at 0.77 both ways of forming
    // the difference agree (it is exact); at 0.1 and 0.3 they do not.
    const Case cases[] = { { 0, 0.5f }, { 3, 0.1f }, { 3, 0.3f }, { 3, 0.77f } };

    for (const auto& c : cases)
    {
        set (osc.waveshaper, c.shaper);
        set (osc.shape, c.shape);
        const float shape = osc.shape->get();
        build();
        start (69);

        const float increment = voice->getPhaseIncrement();
        const int numSamples = 6000;
        const auto r = render (*voice, numSamples);

        // A fresh voice: no glide state in the first sample, then the note's increment.
        float phase = 0.0f;
        int mismatches = 0;

        for (int k = 0; k < numSamples; ++k)
        {
            phase += k == 0 ? 0.0f : increment;

            float a = phase * inverseTwoPiF + 0.0f + 1.0f;

            if (a > 1.0f && a < 2.0f)
                a -= 1.0f;
            else if (a > 2.0f)
                a -= 2.0f;

            float o = a;

            if (c.shaper == 3)
                o = a < shape ? a * 0.5f * (1.0f / shape)
                              : (float) (((double) a - (double) shape) * 0.5 * (1.0 / (1.0 - (double) shape)) + 0.5);

            const float expected = sawtoothAt (o) * 1.0f * 0.5f;

            if (k >= firstComparedSample && r.left[(size_t) k] != expected)
                ++mismatches;

            if (phase > twoPiF)
                phase -= twoPiF;
        }

        EXPECT_EQ (mismatches, 0) << "shaper " << c.shaper << ", shape " << c.shape;
    }
}

//==============================================================================
// LFO skew past the width: the difference of the phase fraction and the width
// is worked out in double precision as well. The LFO ("Ramp Up", "0 to 1")
// drives envelope 1's level, so the output shows its value one sample later.
TEST_F (PrecisionTest, LfoSkewPastTheWidthFormsTheDifferenceInDouble)
{
    set (processor.envelope1Parameters.level, 0.0f);
    set (processor.oscillator1Parameters.level, 1.0f);   // 0.5 x envelope 1's value per side

    auto& lfo = processor.lfo1Parameters;
    set (lfo.power, true);
    set (lfo.waveform, 2);
    set (lfo.amplitudeType, 1);
    set (lfo.frequency, 7.3f);
    set (lfo.synchronize, false);
    set (lfo.reset, false);
    set (lfo.fadeIn, 0.0f);
    set (lfo.level, 1.0f);
    set (lfo.envelope1LevelDepth, 100.0f);

    const float widths[] = { 0.5f, 0.1f, 0.3f, 0.77f };   // 0.5: both readings agree

    for (const float width : widths)
    {
        set (lfo.pulsewidth, width);
        const float w = lfo.pulsewidth->get();
        build();
        start (0);

        const int numSamples = 30000;
        const auto r = render (*voice, numSamples);

        const double step = (double) lfo.frequency->get() * 6.2831854820251465 / voiceRate;
        float phase = 0.0f;
        float previous = 0.0f;
        int mismatches = 0;

        for (int k = 0; k < numSamples; ++k)
        {
            // What envelope 1 reads now is what the LFO added in the sample before.
            const float sum = 100.0f * previous;
            const float level = 0.0f + 0.01f * sum;
            const float expected = 0.5f * (1.0f * 1.0f * juce::jlimit (0.0f, 1.0f, level));

            if (k >= firstComparedSample && r.left[(size_t) k] != expected)
                ++mismatches;

            phase += step;
            const float x = phase * inverseTwoPiF;
            const float skewed = w > x ? phase * 0.07957747f / w
                                       : (float) (((double) x - (double) w) * 0.5 / (1.0 - (double) w) + 0.5);
            const float b = (skewed * twoPiF) * 0.31830987f - 1.0f;
            previous = juce::jlimit (-1.0f, 1.0f, 1.0f * (b * 0.5f + 0.5f));

            if (phase > twoPiF)
                phase -= twoPiF;
        }

        EXPECT_EQ (mismatches, 0) << "width " << w;
    }
}
