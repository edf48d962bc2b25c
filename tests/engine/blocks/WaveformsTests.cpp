/*
 * Pins down the LFO shapes at fixed phases, the white-noise generator each object owns, the
 * process-wide 15-bit generator and the sample-and-hold value that all Waveforms objects share.
 * Shape checks call member-function pointers on a const object and compare floats exactly. The
 * SharedRandomness fixture resets the global generator and the held value before each test and
 * restores them afterwards. This lets tests assert exact draws (41, 18467, 6334, ...) without
 * disturbing other tests. Each Random15::next advances one shared state, so the order of calls
 * inside a test decides every expected value.
 */
#include <gtest/gtest.h>

#include "Random15.h"
#include "Waveforms.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

namespace
{
    // Gives the next float above x, used to step just past a corner such as pi or 2pi.
    float nextUp (float x)   { return std::nextafter (x, 100.0f); }

    // Puts the process-wide generator and sample-and-hold value into a known
    // state, and restores what was there afterwards.
    class SharedRandomness : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The state is saved before the reset, so TearDown can put back exactly what the
            // process had.
            savedState = Random15::getState();
            savedHold = Waveforms::getSharedSampleAndHold();
            Random15::reset();
            Waveforms::setSharedSampleAndHold (0.0f);
        }

        void TearDown() override
        {
            // Restoring matters because these tests move the state with setState or with thousands
            // of draws.
            Random15::setState (savedState);
            Waveforms::setSharedSampleAndHold (savedHold);
        }

        std::uint32_t savedState = 0;
        float savedHold = 0.0f;
    };

    using WaveFunction = float (Waveforms::*) (float) const noexcept;
}

//==============================================================================
TEST (Waveforms, ValueTable)
{
    struct Row { const char* name; WaveFunction function; float phase; float expected; };

    // These are the nearest floats to the multiples of pi, so each sits slightly off the exact
    // value. That is why the triangle at pi gives 2.22e-16 rather than 0.
    constexpr float halfPi = 1.5707964f, pi = 3.1415927f, threeHalfPi = 4.712389f, twoPi = 6.2831855f;

    // The expected values follow straight lines. The triangle is 2x/pi rising, 2 - 2x/pi falling,
    // and 2x/pi - 4 at the end; at x = 5 that gives 10/pi - 4 = -0.8169. The sawtooth is x/pi up
    // to pi and x/pi - 2 past it. rampUp is x/pi - 1, so 6/pi - 1 = 0.90986. The square stays at
    // +1 through pi.
    const Row rows[] = {
        { "triangle", &Waveforms::triangle, 0.0f,          0.0f },
        { "triangle", &Waveforms::triangle, 1.0f,          0.636619747f },
        { "triangle", &Waveforms::triangle, halfPi,        1.0f },
        { "triangle", &Waveforms::triangle, 2.0f,          0.726760507f },
        { "triangle", &Waveforms::triangle, pi,            2.22044605e-16f },
        { "triangle", &Waveforms::triangle, 4.23308802f,   -0.694867432f },   // falling line in double precision
        { "triangle", &Waveforms::triangle, threeHalfPi,   -0.99999994f },
        { "triangle", &Waveforms::triangle, 5.0f,          -0.816901207f },
        { "triangle", &Waveforms::triangle, twoPi,         0.0f },
        { "sawtooth", &Waveforms::sawtooth, 0.0f,          0.0f },
        { "sawtooth", &Waveforms::sawtooth, halfPi,        0.5f },
        { "sawtooth", &Waveforms::sawtooth, pi,            1.0f },
        { "sawtooth", &Waveforms::sawtooth, nextUp (pi),   -0.999999881f },
        { "sawtooth", &Waveforms::sawtooth, threeHalfPi,   -0.5f },
        { "sawtooth", &Waveforms::sawtooth, twoPi,         0.0f },
        { "square",   &Waveforms::square,   0.0f,          1.0f },
        { "square",   &Waveforms::square,   pi,            1.0f },
        { "square",   &Waveforms::square,   nextUp (pi),   -1.0f },
        { "square",   &Waveforms::square,   twoPi,         -1.0f },
        { "rampUp",   &Waveforms::rampUp,   0.0f,          -1.0f },
        { "rampUp",   &Waveforms::rampUp,   pi,            0.0f },
        { "rampUp",   &Waveforms::rampUp,   6.0f,          0.90985918f },
        { "rampUp",   &Waveforms::rampUp,   twoPi,         1.0f },
        { "rampDown", &Waveforms::rampDown, 0.0f,          1.0f },
        { "rampDown", &Waveforms::rampDown, pi,            0.0f },
        { "rampDown", &Waveforms::rampDown, 6.0f,          -0.90985918f },
        { "rampDown", &Waveforms::rampDown, twoPi,         -1.0f },
        { "sine",     &Waveforms::sine,     0.0f,          0.0f },
        { "sine",     &Waveforms::sine,     halfPi,        1.0f },
        { "sine",     &Waveforms::sine,     1.0f,          std::sin (1.0f) },
        { "sine",     &Waveforms::sine,     threeHalfPi,   -1.0f },
    };

    // A const object is enough, because the shape functions are const members.
    const Waveforms w;

    // Calls through the member pointer and compares exactly, so any change in rounding shows up.
    for (const auto& row : rows)
        EXPECT_EQ ((w.*row.function) (row.phase), row.expected) << row.name << " at " << row.phase;
}

// Slightly past 2pi (an LFO before its wrap) the shapes carry on their last line.
TEST (Waveforms, PhasesPastTwoPiAreNotWrapped)
{
    const Waveforms w;
    // twoPi's float neighbour upwards, that is, a phase just before the LFO wraps it.
    const float past = nextUp (6.2831855f);
    EXPECT_EQ (w.triangle (past), 4.76837158e-07f);
    // The value exceeds 1, so the ramps are not clamped when the phase runs past 2pi.
    EXPECT_EQ (w.rampUp (past), 1.00000024f);
    EXPECT_EQ (w.rampDown (past), -1.00000024f);
    EXPECT_EQ (w.sawtooth (past), 2.38418579e-07f);
}

//==============================================================================
TEST (Waveforms, WhiteNoiseIsUniformInMinusOneToOne)
{
    Waveforms w;
    // A fixed seed makes the 200000 draws, and therefore the bins below, reproducible.
    w.setNoiseSeed (1234);

    constexpr int draws = 200000;
    int bins[10] = {};
    double sum = 0.0;

    for (int i = 0; i < draws; ++i)
    {
        const float v = w.whiteNoise();
        ASSERT_GE (v, -1.0f);
        ASSERT_LT (v, 1.0f);
        sum += v;
        // (v + 1) * 5 maps [-1, 1) onto [0, 10); for example, v = 0.35 gives 6.75, which is bin 6.
        // std::min keeps a value rounding to 10 in the last bin.
        ++bins[std::min (9, (int) ((v + 1.0f) * 5.0f))];
    }

    // The mean must lie within 0.01 of 0, and each bin within 2000 of the expected 20000.
    EXPECT_NEAR (sum / draws, 0.0, 0.01);
    for (int bin : bins)
        EXPECT_NEAR (bin, draws / 10, draws / 100);
}

TEST (Waveforms, EachObjectHasItsOwnNoiseGenerator)
{
    // All three are seeded alike. a and c must produce the same sequence while b draws twice for
    // each draw of a, which shows that b has no shared state with a.
    Waveforms a, b, c;
    a.setNoiseSeed (42);
    b.setNoiseSeed (42);
    c.setNoiseSeed (42);

    // Drawing from b must not move a's sequence.
    std::vector<float> fromA, fromC;
    for (int i = 0; i < 16; ++i)
    {
        fromA.push_back (a.whiteNoise());
        b.whiteNoise();
        b.whiteNoise();
    }
    for (int i = 0; i < 16; ++i)
        fromC.push_back (c.whiteNoise());

    EXPECT_EQ (fromA, fromC);

    // Unseeded objects are seeded randomly, each differently.
    Waveforms d, e;
    std::vector<float> fromD, fromE;
    for (int i = 0; i < 8; ++i)
    {
        fromD.push_back (d.whiteNoise());
        fromE.push_back (e.whiteNoise());
    }
    // Without setNoiseSeed two objects must start from different states; equal sequences here
    // would mean a shared or fixed seed.
    EXPECT_NE (fromD, fromE);
}

//==============================================================================
TEST_F (SharedRandomness, GeneratorGivesTheFifteenBitSequence)
{
    // The first five values after the reset in SetUp.
    const int expected[] = { 41, 18467, 6334, 26500, 19169 };

    for (int value : expected)
        EXPECT_EQ (Random15::next(), value);

    // reset returns the generator to initialState, so the sequence starts over at 41.
    Random15::reset();
    EXPECT_EQ (Random15::next(), 41);
}

TEST_F (SharedRandomness, GeneratorStaysInRangeAndReachesBothEnds)
{
    // Starting at the opposite ends lets min and max record the true extremes.
    int lowest = Random15::maxValue, highest = 0;

    // 1 << 18 = 262144 draws, enough to reach both 0 and 32767.
    for (int i = 0; i < 1 << 18; ++i)
    {
        const int v = Random15::next();
        ASSERT_GE (v, 0);
        ASSERT_LE (v, 32767);
        lowest = std::min (lowest, v);
        highest = std::max (highest, v);
    }

    EXPECT_EQ (lowest, 0);
    EXPECT_EQ (highest, 32767);
}

// Several audio threads drawing at once neither lose nor repeat a step of
// the shared sequence.
TEST_F (SharedRandomness, ConcurrentDrawsShareOneSequence)
{
    // 4 threads times 20000 draws gives 80000 steps of the shared state.
    constexpr int threads = 4, drawsPerThread = 20000;
    std::vector<std::vector<int>> drawn (threads);

    {
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t)
            workers.emplace_back ([&drawn, t]
            {
                // Each thread writes only its own vector; only Random15::next is contended.
                drawn[(size_t) t].reserve (drawsPerThread);
                for (int i = 0; i < drawsPerThread; ++i)
                    drawn[(size_t) t].push_back (Random15::next());
            });

        // Joining inside the block means every worker has finished before the vectors are read.
        for (auto& worker : workers)
            worker.join();
    }

    std::vector<int> all, sequential;
    for (auto& d : drawn)
        all.insert (all.end(), d.begin(), d.end());

    // Replays 80000 steps single-threaded from initialState. Interleaving makes the order
    // unknowable, so sorted copies are compared: equal multisets mean no step was lost or
    // repeated.
    std::uint32_t state = Random15::initialState;
    for (int i = 0; i < threads * drawsPerThread; ++i)
    {
        state = Random15::nextState (state);
        sequential.push_back (Random15::valueOfState (state));
    }

    // The final shared state must match, which proves that exactly 80000 steps were taken.
    EXPECT_EQ (Random15::getState(), state);
    std::sort (all.begin(), all.end());
    std::sort (sequential.begin(), sequential.end());
    EXPECT_EQ (all, sequential);
}

//==============================================================================
TEST_F (SharedRandomness, SampleAndHoldDrawsOnlyAboveTwoPi)
{
    Waveforms w;

    // Up to and including 2pi the held value is returned and nothing is drawn.
    for (float phase : { 0.0f, 3.0f, 6.2831855f })
    {
        // Held value 0 from SetUp, returned unchanged.
        EXPECT_EQ (w.sampleAndHold (phase), 0.0f) << phase;
        // The generator has not moved, so phases up to and including 2pi draw nothing.
        EXPECT_EQ (Random15::getState(), Random15::initialState) << phase;
    }

    // Each phase past 2pi draws the next value: 41, then 18467, then 6334.
    EXPECT_EQ (w.sampleAndHold (nextUp (6.2831855f)), -0.997497499f);
    // A phase below 2pi keeps what the previous draw left.
    EXPECT_EQ (w.sampleAndHold (1.0f), -0.997497499f);
    // The next draw is 18467, which maps to 0.127170622.
    EXPECT_EQ (w.sampleAndHold (6.3f), 0.127170622f);
    EXPECT_EQ (w.sampleAndHold (7.0f), (float) (6334 * (2.0 / 32767.0) - 1.0));
    EXPECT_EQ (w.sampleAndHold (0.5f), (float) (6334 * (2.0 / 32767.0) - 1.0));
}

// The held value lives outside the objects, so one voice's draw is what every other voice returns.
TEST_F (SharedRandomness, SampleAndHoldIsSharedByAllObjects)
{
    Waveforms voice1, voice2;

    const float drawn = voice1.sampleAndHold (6.5f);
    EXPECT_EQ (drawn, -0.997497499f);
    EXPECT_EQ (voice2.sampleAndHold (2.0f), drawn);
    EXPECT_EQ (Waveforms::getSharedSampleAndHold(), drawn);

    // A draw by the second object changes what the first one holds.
    const float next = voice2.sampleAndHold (6.5f);
    EXPECT_EQ (next, 0.127170622f);
    EXPECT_EQ (voice1.sampleAndHold (2.0f), next);

    // A value held from elsewhere is returned unchanged.
    Waveforms::setSharedSampleAndHold (0.25f);
    // Exactly 2pi draws nothing, so the value set from outside survives.
    EXPECT_EQ (voice1.sampleAndHold (6.2831855f), 0.25f);
}

TEST_F (SharedRandomness, SampleAndHoldSpansExactlyMinusOneToOne)
{
    Waveforms w;

    // States whose next draw is 32767 and 0.
    Random15::setState (0xf01bf641u);
    EXPECT_EQ (w.sampleAndHold (7.0f), 1.0f);
    Random15::setState (0xa170f641u);
    EXPECT_EQ (w.sampleAndHold (7.0f), -1.0f);

    // The same mapping as a static function: 16383 gives 32766 / 32767 - 1, just below 0.
    EXPECT_EQ (Waveforms::sampleAndHoldValueFromDraw (16383), (float) (16383 * (2.0 / 32767.0) - 1.0));
}
