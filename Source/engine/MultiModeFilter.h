#pragma once

#include "Parameters.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <cstdint>
#include <limits>

//==============================================================================
// tan(w) as the [7/6] rational approximant, in double precision: better than
// 1e-9 relative below w = 1.2, with its pole at w = pi/2 like tan itself.
inline double padeTan (double w) noexcept
{
    const double w2 = w * w;
    return w * (((w2 - 378.0) * w2 + 17325.0) * w2 - 135135.0)
             / (((28.0 * w2 - 3150.0) * w2 + 62370.0) * w2 - 135135.0);
}

//==============================================================================
// The update coefficients of a section for cutoff coefficient g and damping
// d. They depend on g and d alone, so the filter works them out once for both
// channels and keeps them while g and d stay the same.
struct FilterCoefficients
{
    double a1 = 0.0, a2 = 0.0, a3 = 0.0;

    static FilterCoefficients of (double g, double d) noexcept
    {
        FilterCoefficients c;
        c.a1 = 1.0 / ((g + d) * g + 1.0);
        c.a2 = c.a1 * g;
        c.a3 = c.a2 * g;
        return c;
    }
};

//==============================================================================
// One second-order state-variable section with trapezoidal integration, in
// double precision. Only s1 and s2 carry from one sample to the next.
struct FilterSection
{
    double s1 = 0.0, s2 = 0.0;           // integrator states

    // Sets the coefficients for cutoff coefficient g, damping d and the output
    // weights, runs one sample and returns the weighted output.
    double process (double x, double g, double d, double w0, double w1, double w2) noexcept
    {
        return process (x, FilterCoefficients::of (g, d), w0, w1, w2);
    }

    // The same with the coefficients already worked out.
    double process (double x, const FilterCoefficients& c, double w0, double w1, double w2) noexcept
    {
        const double e = x - s2;
        const double b = c.a1 * s1 + c.a2 * e;
        const double l = s2 + c.a2 * s1 + c.a3 * e;
        s1 = 2.0 * b - s1;
        s2 = 2.0 * l - s2;

        // A non-finite input (or an overflow) would stay in the integrators for
        // good and silence the voice; start the section afresh instead.
        if (! (std::isfinite (s1) && std::isfinite (s2)))
        {
            *this = {};
            return 0.0;
        }

        return w0 * x + w1 * b + w2 * l;
    }
};

//==============================================================================
// The voice's multi-mode filter: ten responses ("LP 12dB" ... "HS 12dB"), two
// of them with a second cascaded section for 24 dB per octave, with
// resonance, gain, dry/wet mix and key follow. One instance per voice holds
// the four sections (first and second section of the left and the right
// channel). The sections are never cleared during play: notes begin with
// whatever the previous note left in them. Real-time safe, no allocation.
class MultiModeFilter
{
public:
    struct StereoSample
    {
        float left = 0.0f;
        float right = 0.0f;
    };

    // All four sections start empty. Construct one per voice, with the voice.
    MultiModeFilter() = default;

    // Back to the just-constructed state (all sections zero). Do NOT call at
    // note start: the sections carry over from note to note on purpose.
    void reset() noexcept;

    // What the filter stage reads besides the pair and the channel count: the
    // voice's Filter and Voicing groups, its smoothed "Filter | Cutoff" (as a
    // note number), "Filter | Resonance", "Filter | Gain" and "Filter | Mix",
    // the voice's 32 modulation sums (indexed by ModulationDestination), the
    // voice's note number and pitch bend in semitones, and the voice's sample
    // rate (twice the host rate).
    struct RunInputs
    {
        const FilterParameters& filter;
        const VoicingParameters& voicing;
        juce::SmoothedValue<float>& smoothedCutoffNote;
        juce::SmoothedValue<float>& smoothedResonance;
        juce::SmoothedValue<float>& smoothedGain;
        juce::SmoothedValue<float>& smoothedMix;
        float* modulationSums;
        float noteNumber, pitchBend;
        double sampleRate;
    };

    // One sample of the filter stage, called once per rendered sample between
    // the two drive positions, whatever "Filter | Power" says. Pass the to-filter
    // pair, the number of channels of the output buffer (0: settings only;
    // 1: only the left value is filtered, the right comes back unchanged) and
    // the inputs. The smoothed settings are stepped here only while the filter
    // is on (the resonance twice); the four filter sums are read and cleared
    // on every call, power on or off. With "Filter | Power" off the pair comes
    // back unchanged and nothing else is touched.
    StereoSample process (float left, float right, int numOutputChannels, const RunInputs& inputs) noexcept;

    // process() over `count` samples in place (left[i], right[i]), with the
    // same inputs for each. Once the settings are known to hold for the
    // call, the samples after the first run without looking at them again,
    // the two channels side by side.
    void processRun (float* left, float* right, int count, int numOutputChannels, const RunInputs& inputs) noexcept;

    // Called at the start of every render call: `held` says that the
    // smoothed settings are at rest and the four modulation sums stay zero
    // for the whole call, so what the settings give can be kept from sample
    // to sample.
    void beginCall (bool held) noexcept
    {
        settingsHeld = held;
        heldPlanValid = false;
    }

private:
    float keyFollowFactor (float key) noexcept;

    // What the settings of a sample give: the sections' coefficients and
    // output weights, the mix and the channels to filter (0: none).
    struct Plan
    {
        const FilterCoefficients* first = nullptr;
        const FilterCoefficients* second = nullptr;
        double w0 = 0.0, w1 = 0.0, w2 = 1.0, v0 = 0.0, v1 = 0.0, v2 = 1.0;
        float mix = 0.0f;
        int numChannels = 0;
    };

    // What the plan of a sample is made from: the run's inputs (the smoothed
    // settings each stepped once, the resonance twice, the played note and
    // the rate), the switches and the modulation sums read for the sample.
    struct PlanInputs
    {
        const RunInputs& run;
        bool keyfollow;
        float transpose;
        int type;
        int numOutputChannels;
        float cutoffModulation, resonanceModulation, gainModulation, mixModulation;
    };

    Plan makePlan (const PlanInputs& in) noexcept;
    void updateResonance (float resonance) noexcept;
    float cutoffOfSettings (const PlanInputs& in) noexcept;
    double tangentOf (float cutoff, double sampleRate) noexcept;
    void setSections (Plan& plan, int type, double t, float gainDb) noexcept;
    void updateGainAmplitude (float gainDb) noexcept;
    void updatePeakDamping() noexcept;
    void updateShelfCutoff (bool high, double t) noexcept;
    StereoSample run (const Plan& plan, StereoSample input) noexcept;
   #if defined (__SSE2__)
    void runStereo (const Plan& plan, float* left, float* right, int count) noexcept;
   #endif

    bool settingsHeld = false, heldPlanValid = false;
    Plan heldPlan;
    bool heldKeyfollow = false;
    int heldType = 0, heldNumOutputChannels = 0;
    std::uint32_t heldTransposeKey = 0, heldNoteKey = 0, heldBendKey = 0;
    std::uint64_t heldRateKey = 0;

    // The section coefficients of the last g and d seen.
    struct CoefficientMemo
    {
        bool valid = false;
        std::uint64_t g = 0, d = 0;
        FilterCoefficients coefficients;

        const FilterCoefficients& get (double gValue, double dValue) noexcept;
    };

    FilterSection sections[4]; // first left, first right, second left, second right

    // The key-follow factor of the last key number seen.
    int cachedKeyNumber = std::numeric_limits<int>::min();
    float cachedKeyFollowFactor = 1.0f;

    // Values derived from the settings, kept for as long as the setting they
    // come from stays bit for bit the same: held settings then cost no
    // exponentials, tangents or quotients per sample.
    bool resonanceValid = false;
    std::uint32_t resonanceKey = 0;
    float q12 = 0.0f, q24 = 0.0f;
    double k = 0.0, k24 = 0.0;

    bool gainValid = false;
    std::uint32_t gainKey = 0;
    double gainA = 0.0, gainSqrtA = 0.0;

    bool peakValid = false;
    std::uint32_t peakResonanceKey = 0, peakGainKey = 0;
    double kPeak = 0.0;

    bool semitonesValid = false;
    std::uint32_t semitonesKey = 0;
    float cutoffOfSemitones = 0.0f;

    bool tangentValid = false;
    std::uint32_t tangentCutoffKey = 0;
    std::uint64_t tangentRateKey = 0;
    double tangent = 0.0;

    bool shelfValid = false;
    bool shelfHigh = false;
    std::uint64_t shelfTangentKey = 0, shelfSqrtAKey = 0;
    double shelfG = 0.0;

    CoefficientMemo firstMemo, secondMemo;

    JUCE_LEAK_DETECTOR (MultiModeFilter)
};
