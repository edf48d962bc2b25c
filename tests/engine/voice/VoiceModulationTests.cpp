#include "VoiceTestSupport.h"

#include "Random15.h"

using namespace VoiceTest;

namespace
{
    // The probe with envelope 1's own level at 0: a source routed to
    // "Envelope 1 Level" at depth 100 then shows as the amplitude itself.
    class ModulationTest : public ProbeFixture
    {
    protected:
        void SetUp() override
        {
            ProbeFixture::SetUp();
            set (processor.envelope1Parameters.level, 0.0f);
        }

        void TearDown() override
        {
            Random15::reset();
            Waveforms::setSharedSampleAndHold (0.0f);
            ProbeFixture::TearDown();
        }

        // LFO 1 switched on, full level, read through envelope 1's level.
        LFOParameters& useLfo1 (int waveform, bool unipolar, float frequency, bool synchronised = false)
        {
            auto& lfo = processor.lfo1Parameters;
            set (lfo.power, true);
            set (lfo.waveform, waveform);
            set (lfo.amplitudeType, unipolar ? 1 : 0);
            set (lfo.frequency, frequency);
            set (lfo.synchronize, synchronised);
            set (lfo.level, 1.0f);
            set (lfo.envelope1LevelDepth, 100.0f);
            return lfo;
        }

        // A primed note: no velocity ramp, envelope 1 at 1 from sample 3 on.
        std::vector<float> playAndRead (int numSamples, float velocity = 1.0f)
        {
            build();
            primeVelocityLevel();
            start (0, velocity);
            return sourceValues (render (*voice, numSamples));
        }

        // Distances between the rising edges of a two-level signal.
        static std::vector<int> risingEdges (const std::vector<float>& x, float threshold)
        {
            std::vector<int> edges;

            // From sample 16 on: envelope 1 itself rises at sample 3.
            for (size_t i = 16; i < x.size(); ++i)
                if (x[i - 1] < threshold && x[i] >= threshold)
                    edges.push_back ((int) i);

            return edges;
        }
    };
}

//==============================================================================
TEST_F (ModulationTest, VelocityLevelRampsFromTheLevelKeptAtTheLastStop)
{
    set (processor.envelope1Parameters.level, 1.0f);
    set (processor.envelope1Parameters.sensitivity, 1.0f);
    build();
    start (0, 0.2f);
    render (*voice, 2000);
    voice->stopNote (0.0f, true);
    render (*voice, 16);

    start (0, 1.0f);
    const auto values = sourceValues (render (*voice, 1000));
    const auto scale = velocityScaling (0.8f, 1.0f, 1000);

    EXPECT_EQ (values[2], 0.0f);
    EXPECT_NEAR (values[3], 0.2f, 0.04f);

    for (size_t i = 3; i < values.size(); ++i)
        ASSERT_FLOAT_EQ (values[i], scale[i]) << i;

    // Once the gap is 0.005 or less it closes at once.
    const auto firstFull = (size_t) (std::find (values.begin() + 3, values.end(), 1.0f) - values.begin());
    ASSERT_LT (firstFull, values.size());
    EXPECT_GT (1.0f - values[firstFull - 1], 0.004f);
    EXPECT_LT (1.0f - values[firstFull - 1], 0.0051f);
}

TEST_F (ModulationTest, VelocityShowsAsItsDepthScaledValue)
{
    set (processor.velocityParameters.envelope1LevelDepth, 100.0f);

    for (float velocity : { 0.25f, 0.6f, 1.0f })
        EXPECT_NEAR (playAndRead (64, velocity).back(), velocity, 1e-6f) << velocity;

    // Depth 50 gives half; negative depths pull the level down to its limit 0.
    set (processor.velocityParameters.envelope1LevelDepth, 50.0f);
    EXPECT_NEAR (playAndRead (64, 0.8f).back(), 0.4f, 1e-6f);

    set (processor.envelope1Parameters.level, 0.5f);
    set (processor.velocityParameters.envelope1LevelDepth, -100.0f);
    EXPECT_EQ (playAndRead (64, 0.8f).back(), 0.0f);
}

TEST_F (ModulationTest, EnvelopeTwoArrivesOneSampleLate)
{
    auto& env2 = processor.envelope2Parameters;
    set (env2.power, true);
    set (env2.sensitivity, 0.0f);
    set (env2.sustain, 0.5f);
    set (env2.envelope1LevelDepth, 100.0f);
    const auto values = playAndRead (64);

    // Envelope 2's level is 0.5 from its fourth sample on; envelope 1 reads
    // that value one sample later.
    EXPECT_EQ (values[3], 0.0f);
    EXPECT_NEAR (values[4], 0.5f, 1e-6f);
    EXPECT_NEAR (values.back(), 0.5f, 1e-6f);

    // An attack shows as a straight line.
    set (env2.attack, 10.0f);
    const auto attack = playAndRead (2000);
    EXPECT_NEAR (attack[442], 0.5f, 0.002f);
    EXPECT_NEAR (attack[221], 0.25f, 0.002f);
    EXPECT_NEAR (attack[1999], 0.5f, 1e-6f);
}

TEST_F (ModulationTest, AStageSwitchedBackOnSeesOnlyOneSamplesContribution)
{
    set (processor.envelope1Parameters.level, 1.0f);
    set (processor.oscillator1Parameters.level, 0.2f);
    set (processor.velocityParameters.oscillator1LevelDepth, 50.0f);
    build();
    primeVelocityLevel();
    start (0, 1.0f);
    EXPECT_NEAR (render (*voice, 64).left.back(), 0.35f, 1e-6f);   // level 0.2 + 0.5

    set (processor.oscillator1Parameters.power, false);
    EXPECT_EQ (render (*voice, 200).left.back(), 0.0f);

    set (processor.oscillator1Parameters.power, true);
    const auto r = render (*voice, 4);
    EXPECT_NEAR (r.left[0], 0.35f, 1e-6f);
}

//==============================================================================
TEST_F (ModulationTest, LfoRunsAtItsFrequency)
{
    auto& lfo = useLfo1 (4, true, 5.0f);
    const double period = voiceRate / (double) lfo.frequency->get();
    const auto edges = risingEdges (playAndRead (60000), 0.5f);

    ASSERT_GE (edges.size(), 3u);

    for (size_t i = 1; i < edges.size(); ++i)
        EXPECT_NEAR (edges[i] - edges[i - 1], period, 1.0) << i;

    // The phase started at 0 with the voice.
    EXPECT_NEAR (edges[0], period, 12.0);
}

TEST_F (ModulationTest, SynchronisedLfoRunsAtANoteValueOfTheHostTempo)
{
    struct Case { float position; double bpm; double hz; };
    const Case cases[] = {
        { 51.73f, 120.0, 2.0 },      // "1/4"
        { 51.73f, 60.0, 1.0 },
        { 35.0f, 120.0, 0.5 },       // "1 bar"
        { 100.0f, 120.0, 48.0 }      // "1/64t"
    };

    for (const auto& c : cases)
    {
        useLfo1 (4, true, c.position, true);
        ASSERT_TRUE (VelmoraAudioProcessor::storeHostTempo (c.bpm));
        // The probe holds for about 2.4 s: one period of the square is
        // enough, its rise after the fall being half of it.
        const double period = voiceRate / c.hz;
        const auto values = playAndRead ((int) (1.05 * period));
        const auto rises = risingEdges (values, 0.5f);
        const auto fall = std::find_if (values.begin() + 16, values.end(), [] (float v) { return v < 0.5f; }) - values.begin();

        // The single-precision phase takes slow rates a little off their
        // exact period (it adds steps far below its own resolution).
        ASSERT_EQ (rises.size(), 1u) << c.position << " at " << c.bpm;
        EXPECT_NEAR (rises[0] - fall, period / 2.0, std::max (1.0, period * 3e-3)) << c.position << " at " << c.bpm;
        EXPECT_NEAR (rises[0], period, std::max (12.0, period * 3e-3)) << c.position << " at " << c.bpm;
    }
}

TEST_F (ModulationTest, LfoResetWaitsForTheEndOfTheAttack)
{
    auto& lfo = useLfo1 (2, true, 0.5f);
    set (lfo.reset, true);
    set (lfo.resetPoint, 0.0f);
    set (processor.envelope1Parameters.attack, 500.0f);

    // The ramp is a quarter up when the 500 ms attack ends; then it restarts.
    const auto values = playAndRead (50000);
    EXPECT_NEAR (values[43000], 0.975f * 0.2437f, 0.002f);

    // The attack's last sample, as the envelope itself counts it.
    EnvelopeGenerator attack (0.5f, 0.0f, 1.0f, 0.0f);
    attack.noteOn();
    int attackEnd = 0;

    while (attack.getState() == EnvelopeGenerator::attackState)
    {
        attack.process (88200.0f);
        ++attackEnd;
    }

    // The LFO restarts at the next sample; envelope 1 reads it one later.
    const auto low = std::min_element (values.begin() + 43800, values.begin() + 44400);
    EXPECT_LT (*low, 1e-4f);
    EXPECT_EQ (low - values.begin(), attackEnd + 1);
    EXPECT_NEAR (values[49000], 4900.0f / 176400.0f, 0.002f);

    // Released before the attack ends: no reset for that note.
    set (processor.envelope1Parameters.release, 1000.0f);
    build();
    primeVelocityLevel();
    start (0);
    render (*voice, 22050);
    voice->stopNote (0.0f, true);
    const auto released = sourceValues (render (*voice, 30000));

    for (size_t i = 1; i < released.size(); ++i)
        ASSERT_GT (released[i], 0.99f * released[i - 1]) << i;
}

TEST_F (ModulationTest, FadeInRampsTheLfoLevel)
{
    auto& lfo = useLfo1 (4, true, 0.01f);
    set (lfo.fadeIn, 100.0f);
    const float fade = lfo.fadeIn->get();
    const auto values = playAndRead (10000);

    // One sample late: the value at n is the fade reached at n - 1.
    for (int n : { 100, 2000, 6000 })
        EXPECT_NEAR (values[(size_t) n], (float) n * 1000.0f / (fade * 88200.0f), 1e-4f) << n;

    EXPECT_EQ (values[9999], 1.0f);

    // Synchronised, a fade-in of 4600 ms is the note value "1/4": 0.5 s at 120 BPM.
    set (lfo.synchronize, true);
    set (lfo.fadeIn, 4600.0f);
    const auto synced = playAndRead (50000);
    EXPECT_NEAR (synced[22050], 0.5f, 1e-3f);
    EXPECT_EQ (synced[49999], 1.0f);

    // The smallest step above "Off" (0.01, held just below it in single
    // precision) is the shortest note value, "1/64t": 2.5 / 120 s at 120 BPM.
    set (lfo.fadeIn, 0.01f);
    ASSERT_GT (lfo.fadeIn->get(), 0.0f);
    ASSERT_LE (lfo.fadeIn->get(), 0.01f);
    const auto shortest = playAndRead (4000);
    const float shortestLength = 2.5f / 120.0f * 88200.0f;
    EXPECT_NEAR (shortest[918], 918.0f / shortestLength, 1e-3f);
    EXPECT_EQ (shortest[3999], 1.0f);

    // No fade at 0.
    set (lfo.fadeIn, 0.0f);
    EXPECT_EQ (playAndRead (16)[5], 1.0f);
}

TEST_F (ModulationTest, PulsewidthSkewsTheCycle)
{
    auto& lfo = useLfo1 (2, true, 1.0f);
    set (lfo.pulsewidth, 0.25f);
    const auto values = playAndRead (88000);

    // A unipolar ramp shows the skewed fraction: the first quarter of the
    // cycle plays the first half.
    struct Point { double fraction; float value; };
    const Point points[] = { { 0.125, 0.25f }, { 0.25, 0.5f }, { 0.625, 0.75f }, { 0.9, 0.9333f } };

    for (const auto& p : points)
        EXPECT_NEAR (values[(size_t) (p.fraction * voiceRate) + 1], p.value, 2e-3f) << p.fraction;
}

TEST_F (ModulationTest, AmplitudeTypeChoosesTheRange)
{
    struct Case { bool unipolar; double fraction; float value; };
    const Case cases[] = {
        { false, 0.75, 0.5f }, { true, 0.75, 0.75f },
        { false, 0.25, 0.0f },   // -0.5 from the ramp: the level's limit is 0
        { true, 0.25, 0.25f }
    };

    for (const auto& c : cases)
    {
        useLfo1 (2, c.unipolar, 1.0f);
        const auto values = playAndRead (80000);
        EXPECT_NEAR (values[(size_t) (c.fraction * voiceRate) + 1], c.value, 2e-3f)
            << (c.unipolar ? "0 to 1" : "-1 to 1") << " at " << c.fraction;
    }
}

//==============================================================================
TEST_F (ModulationTest, RandomStepsOncePerPeriod)
{
    auto& lfo = useLfo1 (5, true, 100.0f);
    set (lfo.pulsewidth, 0.0f);
    const double period = voiceRate / (double) lfo.frequency->get();

    Waveforms::setSharedSampleAndHold (0.5f);
    Random15::setState (12345u);

    // The draws to expect, from the same generator.
    std::vector<float> draws;
    auto state = Random15::getState();

    for (int i = 0; i < 4; ++i)
    {
        state = Random15::nextState (state);
        draws.push_back (Waveforms::sampleAndHoldValueFromDraw (Random15::valueOfState (state)) * 0.5f + 0.5f);
    }

    const auto values = playAndRead ((int) (4.5 * period));

    // The held value first, then each draw, each for one period.
    std::vector<float> levels;
    std::vector<size_t> starts;

    for (size_t i = 3; i < values.size(); ++i)
    {
        if (levels.empty() || values[i] != levels.back())
        {
            levels.push_back (values[i]);
            starts.push_back (i);
        }
    }

    ASSERT_EQ (levels.size(), 5u);
    EXPECT_NEAR (levels[0], 0.75f, 1e-6f);

    for (size_t i = 0; i < draws.size(); ++i)
        EXPECT_NEAR (levels[i + 1], draws[i], 1e-6f) << i;

    for (size_t i = 2; i < starts.size(); ++i)
        EXPECT_NEAR ((double) (starts[i] - starts[i - 1]), period, 1.0);
}

TEST_F (ModulationTest, RandomSlewsOverTheWidthOfAPeriod)
{
    // Width 1 at 1 Hz: a one-pole whose time constant is one period.
    auto& lfo = useLfo1 (5, false, 1.0f);
    set (lfo.pulsewidth, 1.0f);
    Waveforms::setSharedSampleAndHold (1.0f);

    build();
    start (0);
    const auto values = sourceValues (render (*voice, 44101));
    EXPECT_NEAR (values[44100], 1.0f - std::exp (-0.5f), 1e-3f);
    EXPECT_NEAR (values[22050], 1.0f - std::exp (-0.25f), 1e-3f);
}

TEST_F (ModulationTest, RandomSlewFasterThanOneSampleHoldsTheRawValue)
{
    // A width of 0.0001 at 100 Hz would make the one-pole's coefficient about
    // 11 and the held value diverge; it follows the raw value like width 0.
    auto& lfo = useLfo1 (5, false, 100.0f);
    set (lfo.pulsewidth, 0.01f);
    set (processor.velocityParameters.lfo1PulsewidthDepth, -0.99f);

    auto renderRandom = [this]
    {
        Waveforms::setSharedSampleAndHold (0.3f);
        Random15::setState (99u);
        return playAndRead (5000);
    };

    const auto tiny = renderRandom();
    set (processor.velocityParameters.lfo1PulsewidthDepth, -1.0f);
    const auto zero = renderRandom();

    EXPECT_EQ (tiny, zero);

    for (float v : tiny)
        ASSERT_TRUE (v >= 0.0f && v <= 1.0f);
}
