/*
 * Builds every plugin parameter from a numeric ID and groups them. IDs in the settings table
 * become float, bool, int or choice parameters. Any other ID in a requested range must be a
 * modulation depth, whose source and destination are worked out from the source rows.
 * ParameterCatalogue::create makes one entry per ID in an inclusive range, and each group class
 * then binds typed pointers to those entries by position, so a group's ID range and its
 * initialiser indices must agree. ParameterList registers the entries with a processor and saves
 * or restores them as XML attributes named by ID, with a fallback per entry.
 */
#include "Parameters.h"

#include <cmath>

namespace
{
    // Selects which JUCE parameter class and constructor createParameter uses for a row.
    enum class Kind { floatShort, floatSkew, boolean, integer, choice };

    using ChoiceMember = juce::StringArray ChoiceLists::*;

    // One row per setting, as the catalogue lists it. A float of the short
    // form snaps to steps of 0.01 with skew 1; one with a skew does not snap.
    struct SettingRow
    {
        // The parameter ID, which is also its XML attribute name. Rows rise in ID order, with gaps
        // exactly where depth IDs go.
        int id;
        const char* name;
        Kind kind;
        // For a choice row, minimum and maximum are unused and defaultValue is the starting index.
        // For a boolean row, a default of 0.5 or more means on.
        float minimum, maximum, defaultValue, skew;
        // Member pointer to the ChoiceLists array holding a choice row's item names; null for
        // every other kind.
        ChoiceMember choices;
    };

    constexpr auto F = Kind::floatShort;
    constexpr auto S = Kind::floatSkew;
    constexpr auto B = Kind::boolean;
    constexpr auto I = Kind::integer;
    constexpr auto C = Kind::choice;

    // Depth ranges must fit the gaps exactly. Envelope 1 has 31 depths from 52, so it fills 52 to
    // 82, and the next setting, Envelope 2 | Power, takes 83.
    const SettingRow settings[] = {
        { 0, "Oscillator 1 | Power", B, 0, 1, 1, 1, nullptr },
        { 1, "Oscillator 1 | Transpose", F, -64, 64, 0, 1, nullptr },
        { 2, "Oscillator 1 | Phase", F, 0, 1, 0, 1, nullptr },
        { 3, "Oscillator 1 | Waveform", C, 0, 0, 2, 1, &ChoiceLists::oscillatorWaveformChoices },
        { 4, "Oscillator 1 | Waveshaper", C, 0, 0, 0, 1, &ChoiceLists::waveshaperChoices },
        { 5, "Oscillator 1 | Shape", F, 0, 1, 0.5f, 1, nullptr },
        { 6, "Oscillator 1 | Modulator", C, 0, 0, 0, 1, &ChoiceLists::oscillator1ModulatorChoices },
        { 7, "Oscillator 1 | Modulation", F, 0, 1, 0, 1, nullptr },
        { 8, "Oscillator 1 | Pan", F, 0, 1, 0.5f, 1, nullptr },
        { 9, "Oscillator 1 | Level", F, 0, 1, 0.5f, 1, nullptr },
        { 10, "Oscillator 2 | Power", B, 0, 1, 0, 1, nullptr },
        { 11, "Oscillator 2 | Transpose", F, -64, 64, 0, 1, nullptr },
        { 12, "Oscillator 2 | Phase", F, 0, 1, 0, 1, nullptr },
        { 13, "Oscillator 2 | Waveform", C, 0, 0, 2, 1, &ChoiceLists::oscillatorWaveformChoices },
        { 14, "Oscillator 2 | Waveshaper", C, 0, 0, 0, 1, &ChoiceLists::waveshaperChoices },
        { 15, "Oscillator 2 | Shape", F, 0, 1, 0.5f, 1, nullptr },
        { 16, "Oscillator 2 | Modulator", C, 0, 0, 0, 1, &ChoiceLists::oscillator2ModulatorChoices },
        { 17, "Oscillator 2 | Modulation", F, 0, 1, 0, 1, nullptr },
        { 18, "Oscillator 2 | Pan", F, 0, 1, 0.5f, 1, nullptr },
        { 19, "Oscillator 2 | Level", F, 0, 1, 0.5f, 1, nullptr },
        { 20, "Oscillator 3 | Power", B, 0, 1, 0, 1, nullptr },
        { 21, "Oscillator 3 | Waveform", C, 0, 0, 1, 1, &ChoiceLists::oscillatorWaveformChoices },
        { 22, "Oscillator 3 | Transpose", F, -64, 64, 0, 1, nullptr },
        { 23, "Oscillator 3 | Phase", F, 0, 1, 0, 1, nullptr },
        { 24, "Oscillator 3 | Pan", F, 0, 1, 0.5f, 1, nullptr },
        { 25, "Oscillator 3 | Level", F, 0, 1, 0.5f, 1, nullptr },
        { 26, "Oscillator 4 | Power", B, 0, 1, 0, 1, nullptr },
        { 27, "Oscillator 4 | Filter Type", C, 0, 0, 0, 1, &ChoiceLists::oscillator4FilterTypeChoices },
        { 28, "Oscillator 4 | Cutoff", S, 20, 20000, 20000, 0.199f, nullptr },
        { 29, "Oscillator 4 | Pan", F, 0, 1, 0.5f, 1, nullptr },
        { 30, "Oscillator 4 | Level", F, 0, 1, 0.5f, 1, nullptr },
        { 31, "Drive | Gain", F, 0, 24, 0, 1, nullptr },
        { 32, "Drive | Backward", B, 0, 1, 0, 1, nullptr },
        { 33, "Filter | Power", B, 0, 1, 1, 1, nullptr },
        { 34, "Filter | Type", C, 0, 0, 0, 1, &ChoiceLists::filterTypeChoices },
        { 35, "Filter | Cutoff", S, 20, 20000, 20000, 0.199f, nullptr },
        { 36, "Filter | Resonance", F, 0, 1, 0, 1, nullptr },
        { 37, "Filter | Gain", F, -24, 24, 0, 1, nullptr },
        { 38, "Filter | Mix", F, 0, 1, 1, 1, nullptr },
        { 39, "Filter | Keyfollow", B, 0, 1, 1, 1, nullptr },
        { 40, "Filter | Oscillator 1", B, 0, 1, 1, 1, nullptr },
        { 41, "Filter | Oscillator 2", B, 0, 1, 1, 1, nullptr },
        { 42, "Filter | Oscillator 3", B, 0, 1, 1, 1, nullptr },
        { 43, "Filter | Oscillator 4", B, 0, 1, 1, 1, nullptr },
        { 44, "Output | Gain", S, -100, 12, 0, 6.00054f, nullptr },
        { 45, "Envelope 1 | Power", B, 0, 1, 1, 1, nullptr },
        { 46, "Envelope 1 | Sensitivity", F, 0, 1, 0.5f, 1, nullptr },
        { 47, "Envelope 1 | Attack", S, 0, 50000, 0, 0.18f, nullptr },
        { 48, "Envelope 1 | Decay", S, 0, 50000, 0, 0.18f, nullptr },
        { 49, "Envelope 1 | Sustain", F, 0, 1, 1, 1, nullptr },
        { 50, "Envelope 1 | Release", S, 0, 50000, 0, 0.18f, nullptr },
        { 51, "Envelope 1 | Level", F, 0, 1, 1, 1, nullptr },
        { 83, "Envelope 2 | Power", B, 0, 1, 0, 1, nullptr },
        { 84, "Envelope 2 | Sensitivity", F, 0, 1, 0.5f, 1, nullptr },
        { 85, "Envelope 2 | Attack", S, 0, 50000, 0, 0.18f, nullptr },
        { 86, "Envelope 2 | Decay", S, 0, 50000, 0, 0.18f, nullptr },
        { 87, "Envelope 2 | Sustain", F, 0, 1, 1, 1, nullptr },
        { 88, "Envelope 2 | Release", S, 0, 50000, 0, 0.18f, nullptr },
        { 89, "Envelope 2 | Level", F, 0, 1, 1, 1, nullptr },
        { 121, "LFO 1 | Power", B, 0, 1, 0, 1, nullptr },
        { 122, "LFO 1 | Waveform", C, 0, 0, 1, 1, &ChoiceLists::lfoWaveformChoices },
        { 123, "LFO 1 | Pulsewidth", F, 0, 1, 0.5f, 1, nullptr },
        { 124, "LFO 1 | Frequency", S, 0.01f, 100, 51.73f, 0.3003f, nullptr },
        { 125, "LFO 1 | Fade In", S, 0, 10000, 0, 0.3f, nullptr },
        { 126, "LFO 1 | Level", F, 0, 1, 0.5f, 1, nullptr },
        { 127, "LFO 1 | Synchronize", B, 0, 1, 1, 1, nullptr },
        { 128, "LFO 1 | Reset", B, 0, 1, 0, 1, nullptr },
        { 129, "LFO 1 | Reset Point", F, 0, 1, 0, 1, nullptr },
        { 130, "LFO 1 | Amplitude Type", C, 0, 0, 0, 1, &ChoiceLists::lfoAmplitudeTypeChoices },
        { 160, "LFO 2 | Power", B, 0, 1, 0, 1, nullptr },
        { 161, "LFO 2 | Waveform", C, 0, 0, 1, 1, &ChoiceLists::lfoWaveformChoices },
        { 162, "LFO 2 | Pulsewidth", F, 0, 1, 0.5f, 1, nullptr },
        { 163, "LFO 2 | Frequency", S, 0.01f, 100, 51.73f, 0.3003f, nullptr },
        { 164, "LFO 2 | Fade In", S, 0, 10000, 0, 0.3f, nullptr },
        { 165, "LFO 2 | Level", F, 0, 1, 0.5f, 1, nullptr },
        { 166, "LFO 2 | Synchronize", B, 0, 1, 1, 1, nullptr },
        { 167, "LFO 2 | Reset", B, 0, 1, 0, 1, nullptr },
        { 168, "LFO 2 | Reset Point", F, 0, 1, 0, 1, nullptr },
        { 169, "LFO 2 | Amplitude Type", C, 0, 0, 0, 1, &ChoiceLists::lfoAmplitudeTypeChoices },
        { 199, "Glide | Oscillator 1", B, 0, 1, 1, 1, nullptr },
        { 200, "Glide | Oscillator 2", B, 0, 1, 1, 1, nullptr },
        { 201, "Glide | Oscillator 3", B, 0, 1, 1, 1, nullptr },
        { 202, "Glide | Mode", C, 0, 0, 0, 1, &ChoiceLists::glideModeChoices },
        { 203, "Glide | Time", S, 0, 5000, 0, 0.3f, nullptr },
        { 204, "Voicing | Monophonic", B, 0, 1, 0, 1, nullptr },
        { 205, "Voicing | Voices", I, 1, 128, 8, 1, nullptr },
        { 206, "Voicing | Legato", B, 0, 1, 0, 1, nullptr },
        { 207, "Voicing | Transpose", F, -64, 64, 0, 1, nullptr },
        { 208, "Voicing | Range Of Detune", F, 0, 64, 0.5f, 1, nullptr },
        { 209, "Unison | Oscillator 1 Voices", I, 1, 16, 1, 1, nullptr },
        { 210, "Unison | Oscillator 1 Randomize", F, 0, 1, 0, 1, nullptr },
        { 211, "Unison | Oscillator 1 Width", F, 0, 1, 1, 1, nullptr },
        { 212, "Unison | Oscillator 1 Detune", F, 0, 1, 0.2f, 1, nullptr },
        { 213, "Unison | Oscillator 2 Voices", I, 1, 16, 1, 1, nullptr },
        { 214, "Unison | Oscillator 2 Randomize", F, 0, 1, 0, 1, nullptr },
        { 215, "Unison | Oscillator 2 Width", F, 0, 1, 1, 1, nullptr },
        { 216, "Unison | Oscillator 2 Detune", F, 0, 1, 0.2f, 1, nullptr },
        { 217, "Unison | Oscillator 3 Voices", I, 1, 16, 1, 1, nullptr },
        { 218, "Unison | Oscillator 3 Randomize", F, 0, 1, 0, 1, nullptr },
        { 219, "Unison | Oscillator 3 Width", F, 0, 1, 1, 1, nullptr },
        { 220, "Unison | Oscillator 3 Detune", F, 0, 1, 0.2f, 1, nullptr },
        { 221, "Unison | Oscillator 4 Voices", I, 1, 16, 1, 1, nullptr },
        { 222, "Unison | Oscillator 4 Width", F, 0, 1, 1, 1, nullptr },
        { 223, "Controller | PB +", F, -64, 64, 2, 1, nullptr },
        { 224, "Controller | PB -", F, -64, 64, -2, 1, nullptr },
        { 289, "Controller 1 | CC#", I, 0, 127, 0, 1, nullptr },
        { 322, "Controller 2 | CC#", I, 0, 127, 0, 1, nullptr },
    };

    // "Voicing | Range Of Detune" is the one parameter whose restore fallback
    // differs from its default; saved projects rely on it.
    constexpr int rangeOfDetuneId = 208;

    //==========================================================================
    // Modulation depths: each source has one depth per destination except its
    // own settings, on consecutive IDs from its first depth ID.
    const char* const destinationWords[ModulationDestination::count] = {
        "Oscillator 1 Transpose", "Oscillator 1 Phase", "Oscillator 1 Shape", "Oscillator 1 Modulation",
        "Oscillator 1 Pan", "Oscillator 1 Level",
        "Oscillator 2 Transpose", "Oscillator 2 Phase", "Oscillator 2 Shape", "Oscillator 2 Modulation",
        "Oscillator 2 Pan", "Oscillator 2 Level",
        "Oscillator 3 Transpose", "Oscillator 3 Phase", "Oscillator 3 Pan", "Oscillator 3 Level",
        "Oscillator 4 Cutoff", "Oscillator 4 Pan", "Oscillator 4 Level",
        "Drive Gain",
        "Filter Cutoff", "Filter Resonance", "Filter Gain", "Filter Mix",
        "Envelope 1 Level", "Envelope 2 Level",
        "LFO 1 Pulsewidth", "LFO 1 Frequency", "LFO 1 Level",
        "LFO 2 Pulsewidth", "LFO 2 Frequency", "LFO 2 Level",
    };

    // Describes one modulation source: the run of depth IDs it owns and how their display names
    // are cased.
    struct SourceRow
    {
        // Prefix of each depth name, placed before " > ".
        const char* words;
        // ID of the depth for the first destination the source does not own. Later depths follow
        // with no gaps.
        int firstDepthId;
        // A count of zero, as for Velocity, gives a depth for every destination.
        int firstOwnDestination, numOwnDestinations;   // the destinations left out
        bool lowerCaseOscillatorSettings;                // "Oscillator 1 transpose"
        bool lowerCaseFilterCutoff;                      // "Filter cutoff"
    };

    // With 32 destinations, each Envelope row has 31 depths, each LFO row 29, and the other four
    // rows 32 each. So Velocity spans 225 to 256 and Aftertouch starts at 257.
    const SourceRow sources[] = {
        { "Envelope 1", 52, ModulationDestination::envelope1Level, 1, false, false },
        { "Envelope 2", 90, ModulationDestination::envelope2Level, 1, true, false },
        { "LFO 1", 131, ModulationDestination::lfo1Pulsewidth, 3, true, true },
        { "LFO 2", 170, ModulationDestination::lfo2Pulsewidth, 3, true, false },
        { "Velocity", 225, 0, 0, false, false },
        { "Aftertouch", 257, 0, 0, false, false },
        { "Controller 1", 290, 0, 0, false, false },
        { "Controller 2", 323, 0, 0, false, false },
    };

    // True when d lies in the half-open run from firstOwnDestination to firstOwnDestination +
    // numOwnDestinations. LFO 1's run covers its pulsewidth, frequency and level.
    bool isOwnDestination (const SourceRow& source, int d)
    {
        return d >= source.firstOwnDestination && d < source.firstOwnDestination + source.numOwnDestinations;
    }

    // Joins the source words and destination words, lower-casing as the source row asks. Envelope
    // 2 with destination 0 gives "Envelope 2 > Oscillator 1 transpose". LFO 1 with filter cutoff
    // gives "LFO 1 > Filter cutoff".
    juce::String depthName (const SourceRow& source, int d)
    {
        juce::String words (destinationWords[d]);

        // Only destinations up to oscillator4Level, the oscillator settings, have their last word
        // lower-cased.
        if (source.lowerCaseOscillatorSettings && d <= ModulationDestination::oscillator4Level)
        {
            auto lastSpace = words.lastIndexOfChar (' ');
            words = words.substring (0, lastSpace + 1) + words.substring (lastSpace + 1).toLowerCase();
        }

        if (source.lowerCaseFilterCutoff && d == ModulationDestination::filterCutoff)
            words = "Filter cutoff";

        return juce::String (source.words) + " > " + words;
    }

    // Finds the source and destination of a depth ID; false for a setting.
    bool findDepth (int id, const SourceRow*& sourceOut, int& destinationOut)
    {
        // Walks each source's depth IDs in destination order, skipping its own destinations. For
        // Envelope 1, ID 60 is destination 8 (Oscillator 2 Shape). ID 76 is destination 25,
        // because destination 24 takes no ID.
        for (auto& source : sources)
        {
            int nextId = source.firstDepthId;

            for (int d = 0; d < ModulationDestination::count; ++d)
            {
                if (isOwnDestination (source, d))
                    continue;

                if (nextId == id)
                {
                    sourceOut = &source;
                    destinationOut = d;
                    return true;
                }

                ++nextId;
            }
        }

        // IDs outside every source's run, such as setting IDs, reach here.
        return false;
    }

    // Linear search that returns null when the ID has no setting row; createParameter takes that
    // to mean a depth.
    const SettingRow* findSetting (int id)
    {
        for (auto& row : settings)
            if (row.id == id)
                return &row;

        return nullptr;
    }

    juce::RangedAudioParameter* createParameter (int id, const ChoiceLists& lists, double& fallback, double& defaultValue)
    {
        // The ID string is the decimal number, such as "35" for Filter | Cutoff, with version hint
        // 0.
        const juce::ParameterID pid { juce::String (id), 0 };

        if (auto* row = findSetting (id))
        {
            defaultValue = (double) row->defaultValue;
            // The fallback is what readFromXml restores when a saved value is missing or not
            // finite.
            fallback = id == rangeOfDetuneId ? 0.0 : defaultValue;

            switch (row->kind)
            {
                case Kind::floatShort:
                    return new juce::AudioParameterFloat (pid, row->name, row->minimum, row->maximum, row->defaultValue);
                // Interval 0 leaves a skewed float continuous, and the skew bends only the
                // normalised mapping.
                case Kind::floatSkew:
                    return new juce::AudioParameterFloat (pid, row->name,
                                                          juce::NormalisableRange<float> (row->minimum, row->maximum, 0.0f, row->skew),
                                                          row->defaultValue, juce::AudioParameterFloatAttributes());
                case Kind::boolean:
                    return new juce::AudioParameterBool (pid, row->name, row->defaultValue >= 0.5f, juce::AudioParameterBoolAttributes());
                case Kind::integer:
                    return new juce::AudioParameterInt (pid, row->name, (int) row->minimum, (int) row->maximum,
                                                        (int) row->defaultValue, juce::AudioParameterIntAttributes());
                case Kind::choice:
                    // Picks this row's item list out of lists through the member pointer. The
                    // default is an item index, so a Waveform default of 2 selects the third item.
                    return new juce::AudioParameterChoice (pid, row->name, lists.*(row->choices),
                                                           (int) row->defaultValue, juce::AudioParameterChoiceAttributes());
            }
        }

        // Here the ID is not a setting, so it must be a depth. If it is neither, the assertion
        // fires in debug builds, and a release build still returns a nameless -100 to 100 float.
        const SourceRow* source = nullptr;
        int destination = 0;
        const bool isDepth = findDepth (id, source, destination);
        jassert (isDepth);
        juce::ignoreUnused (isDepth);

        // Depths start at 0 and fall back to 0, the middle of their -100 to 100 range.
        fallback = defaultValue = 0.0;
        return new juce::AudioParameterFloat (pid, source != nullptr ? depthName (*source, destination) : juce::String(),
                                              -100.0f, 100.0f, 0.0f);
    }

    // Fetches entry index as the concrete parameter type. A wrong type gives null from
    // dynamic_cast and trips the assertion in debug builds.
    template <typename ParameterType>
    ParameterType* as (const CreatedParameters& p, size_t index)
    {
        jassert (index < p.size());
        auto* typed = dynamic_cast<ParameterType*> (p[index].parameter);
        jassert (typed != nullptr);
        return typed;
    }

    // Fills a source group's depth pointers from its created parameters,
    // starting at `first`, skipping the source's own destinations.
    void assignDepths (ModulationDepths& depths, const CreatedParameters& p, size_t first)
    {
        // Reads each entry's numeric ID back from its parameter and stores depths by destination
        // rather than position, so the gaps at a source's own destinations need no bookkeeping.
        // Setting IDs make findDepth return false and are passed over.
        for (auto i = first; i < p.size(); ++i)
        {
            const SourceRow* source = nullptr;
            int destination = 0;

            if (findDepth (p[i].parameter->getParameterID().getIntValue(), source, destination))
                depths.depthSlot (destination) = as<juce::AudioParameterFloat> (p, i);
        }
    }
}

//==============================================================================
namespace ParameterCatalogue
{
    // IDs run from firstId to lastId inclusive, one entry each in ID order. For example, create
    // (45, 82) yields Envelope 1's 7 settings at indices 0 to 6 and its 31 depths at indices 7 to
    // 37.
    CreatedParameters create (int firstId, int lastId, const ChoiceLists& lists)
    {
        CreatedParameters result;
        result.reserve ((size_t) (lastId - firstId + 1));

        for (int id = firstId; id <= lastId; ++id)
        {
            double fallback = 0.0, defaultValue = 0.0;
            auto* parameter = createParameter (id, lists, fallback, defaultValue);
            result.push_back ({ parameter, fallback, defaultValue });
        }

        return result;
    }
}

//==============================================================================
ParameterList::ParameterList (std::vector<Entry> entriesInIdOrder)
    : entries (std::move (entriesInIdOrder))
{
}

// JUCE's AudioProcessor::addParameter takes ownership of each parameter, so a list's parameters
// must be added to a processor exactly once.
void ParameterList::addToProcessor (juce::AudioProcessor& processor)
{
    for (auto& entry : entries)
        processor.addParameter (entry.parameter);
}

// Attributes are named by parameter ID and written in entry order.
void ParameterList::writeToXml (juce::XmlElement& xml)
{
    for (auto& entry : entries)
        writeParameter (xml, *entry.parameter);
}

// Each entry uses its own fallback. A missing attribute therefore restores the catalogue default,
// except for Range Of Detune, which becomes 0 rather than 0.5.
void ParameterList::readFromXml (const juce::XmlElement& xml)
{
    for (auto& entry : entries)
        readParameter (xml, *entry.parameter, entry.fallback);
}

void ParameterList::writeParameter (juce::XmlElement& xml, juce::RangedAudioParameter& parameter)
{
    const juce::Identifier name (parameter.getParameterID());

    // Bools are written as 1 or 0, choices as their index, and ints and floats as doubles. The
    // four JUCE classes are distinct, so at most one cast succeeds.
    if (auto* b = dynamic_cast<juce::AudioParameterBool*> (&parameter))
        xml.setAttribute (name, b->get() ? 1 : 0);
    else if (auto* c = dynamic_cast<juce::AudioParameterChoice*> (&parameter))
        xml.setAttribute (name, c->getIndex());
    else if (auto* i = dynamic_cast<juce::AudioParameterInt*> (&parameter))
        xml.setAttribute (name, (double) i->get());
    else if (auto* f = dynamic_cast<juce::AudioParameterFloat*> (&parameter))
        xml.setAttribute (name, (double) f->get());
}

namespace
{
    // A saved double is outside input: text reading as NaN or infinity takes
    // the fallback, and any other value is brought into the parameter's range
    // before it is narrowed, so no conversion can overflow.
    float readDouble (const juce::XmlElement& xml, const juce::Identifier& name, double fallback,
                      float minimum, float maximum)
    {
        // getDoubleAttribute returns the fallback when the attribute is absent.
        auto value = xml.getDoubleAttribute (name, fallback);

        if (! std::isfinite (value))
            value = fallback;

        // Clamping happens in double before the float cast, so a saved -1000 for Output | Gain
        // becomes -100.
        return (float) juce::jlimit ((double) minimum, (double) maximum, value);
    }
}

void ParameterList::readParameter (const juce::XmlElement& xml, juce::RangedAudioParameter& parameter, double fallback)
{
    const juce::Identifier name (parameter.getParameterID());

    // Any non-zero saved integer restores a bool as on. A missing attribute gives on when the
    // fallback is 0.5 or more.
    if (auto* b = dynamic_cast<juce::AudioParameterBool*> (&parameter))
    {
        *b = xml.getIntAttribute (name, fallback >= 0.5 ? 1 : 0) != 0;
    }
    else if (auto* c = dynamic_cast<juce::AudioParameterChoice*> (&parameter))
    {
        *c = xml.getIntAttribute (name, juce::roundToInt (fallback));
    }
    else if (auto* i = dynamic_cast<juce::AudioParameterInt*> (&parameter))
    {
        // The int is read as a double, clamped to its range, then truncated by the cast. For
        // Voices, 7.9 gives 7 and 300 gives 128.
        auto range = i->getNormalisableRange();
        *i = (int) readDouble (xml, name, fallback, range.start, range.end);
    }
    else if (auto* f = dynamic_cast<juce::AudioParameterFloat*> (&parameter))
    {
        *f = readDouble (xml, name, fallback, f->range.start, f->range.end);
    }
}

//==============================================================================
juce::AudioParameterFloat* ModulationDepths::getDepth (int destination) const noexcept
{
    // Reuses depthSlot through const_cast; only the pointer value is read, and nothing is written.
    return const_cast<ModulationDepths*> (this)->depthSlot (destination);
}

juce::AudioParameterFloat*& ModulationDepths::depthSlot (int destination) noexcept
{
    using Member = juce::AudioParameterFloat* ModulationDepths::*;
    // Entry i names the member for destination i, so this order must match ModulationDestination
    // and destinationWords.
    static constexpr Member members[ModulationDestination::count] = {
        &ModulationDepths::oscillator1TransposeDepth, &ModulationDepths::oscillator1PhaseDepth,
        &ModulationDepths::oscillator1ShapeDepth, &ModulationDepths::oscillator1ModulationDepth,
        &ModulationDepths::oscillator1PanDepth, &ModulationDepths::oscillator1LevelDepth,
        &ModulationDepths::oscillator2TransposeDepth, &ModulationDepths::oscillator2PhaseDepth,
        &ModulationDepths::oscillator2ShapeDepth, &ModulationDepths::oscillator2ModulationDepth,
        &ModulationDepths::oscillator2PanDepth, &ModulationDepths::oscillator2LevelDepth,
        &ModulationDepths::oscillator3TransposeDepth, &ModulationDepths::oscillator3PhaseDepth,
        &ModulationDepths::oscillator3PanDepth, &ModulationDepths::oscillator3LevelDepth,
        &ModulationDepths::oscillator4CutoffDepth, &ModulationDepths::oscillator4PanDepth,
        &ModulationDepths::oscillator4LevelDepth,
        &ModulationDepths::driveGainDepth,
        &ModulationDepths::filterCutoffDepth, &ModulationDepths::filterResonanceDepth,
        &ModulationDepths::filterGainDepth, &ModulationDepths::filterMixDepth,
        &ModulationDepths::envelope1LevelDepth, &ModulationDepths::envelope2LevelDepth,
        &ModulationDepths::lfo1PulsewidthDepth, &ModulationDepths::lfo1FrequencyDepth,
        &ModulationDepths::lfo1LevelDepth,
        &ModulationDepths::lfo2PulsewidthDepth, &ModulationDepths::lfo2FrequencyDepth,
        &ModulationDepths::lfo2LevelDepth,
    };

    // Checked only in debug builds. The caller must keep destination within 0 to count − 1.
    jassert (destination >= 0 && destination < ModulationDestination::count);
    // Returns a reference into this object so that assignDepths can store through it.
    return this->*members[destination];
}

//==============================================================================
ToneOscillatorParameters::ToneOscillatorParameters (const CreatedParameters& p)
    : ParameterList (p),
      power (as<juce::AudioParameterBool> (p, 0)), transpose (as<juce::AudioParameterFloat> (p, 1)),
      phase (as<juce::AudioParameterFloat> (p, 2)), waveform (as<juce::AudioParameterChoice> (p, 3)),
      waveshaper (as<juce::AudioParameterChoice> (p, 4)), shape (as<juce::AudioParameterFloat> (p, 5)),
      modulator (as<juce::AudioParameterChoice> (p, 6)), modulation (as<juce::AudioParameterFloat> (p, 7)),
      pan (as<juce::AudioParameterFloat> (p, 8)), level (as<juce::AudioParameterFloat> (p, 9))
{
}

// Indices follow ID order. Waveform (21) precedes Transpose (22) here, so it is index 1, whereas
// in ToneOscillatorParameters it is index 3.
Oscillator3Parameters::Oscillator3Parameters (const CreatedParameters& p)
    : ParameterList (p),
      power (as<juce::AudioParameterBool> (p, 0)), waveform (as<juce::AudioParameterChoice> (p, 1)),
      transpose (as<juce::AudioParameterFloat> (p, 2)), phase (as<juce::AudioParameterFloat> (p, 3)),
      pan (as<juce::AudioParameterFloat> (p, 4)), level (as<juce::AudioParameterFloat> (p, 5))
{
}

// Expects the five IDs from Oscillator 4 | Power to Level in order, with Cutoff, the skewed float,
// at index 2.
Oscillator4Parameters::Oscillator4Parameters (const CreatedParameters& p)
    : ParameterList (p),
      power (as<juce::AudioParameterBool> (p, 0)), filterType (as<juce::AudioParameterChoice> (p, 1)),
      cutoff (as<juce::AudioParameterFloat> (p, 2)), pan (as<juce::AudioParameterFloat> (p, 3)),
      level (as<juce::AudioParameterFloat> (p, 4))
{
}

// Gain at index 0 and Backward at index 1 follow IDs 31 and 32.
DriveParameters::DriveParameters (const CreatedParameters& p)
    : ParameterList (p),
      gain (as<juce::AudioParameterFloat> (p, 0)), backward (as<juce::AudioParameterBool> (p, 1))
{
}

// Eleven entries, IDs 33 to 43, in this order. FilterComponent binds its widgets to these
// pointers.
FilterParameters::FilterParameters (const CreatedParameters& p)
    : ParameterList (p),
      power (as<juce::AudioParameterBool> (p, 0)), type (as<juce::AudioParameterChoice> (p, 1)),
      cutoff (as<juce::AudioParameterFloat> (p, 2)), resonance (as<juce::AudioParameterFloat> (p, 3)),
      gain (as<juce::AudioParameterFloat> (p, 4)), mix (as<juce::AudioParameterFloat> (p, 5)),
      keyfollow (as<juce::AudioParameterBool> (p, 6)), oscillator1 (as<juce::AudioParameterBool> (p, 7)),
      oscillator2 (as<juce::AudioParameterBool> (p, 8)), oscillator3 (as<juce::AudioParameterBool> (p, 9)),
      oscillator4 (as<juce::AudioParameterBool> (p, 10))
{
}

// A single entry, ID 44.
OutputParameters::OutputParameters (const CreatedParameters& p)
    : ParameterList (p), gain (as<juce::AudioParameterFloat> (p, 0))
{
}

// Entries 0 to 6 are the seven settings. Every later entry is a depth and is handled by
// assignDepths.
EnvelopeParameters::EnvelopeParameters (const CreatedParameters& p, int ownLevelDestination)
    : ParameterList (p),
      power (as<juce::AudioParameterBool> (p, 0)), sensitivity (as<juce::AudioParameterFloat> (p, 1)),
      attack (as<juce::AudioParameterFloat> (p, 2)), decay (as<juce::AudioParameterFloat> (p, 3)),
      sustain (as<juce::AudioParameterFloat> (p, 4)), release (as<juce::AudioParameterFloat> (p, 5)),
      level (as<juce::AudioParameterFloat> (p, 6))
{
    assignDepths (*this, p, 7);
    // No ID maps to the envelope's own level, so its slot is never assigned and must still be
    // null.
    jassert (getDepth (ownLevelDestination) == nullptr);
    juce::ignoreUnused (ownLevelDestination);
}

LFOParameters::LFOParameters (const CreatedParameters& p, int firstOwnDestination)
    : ParameterList (p),
      power (as<juce::AudioParameterBool> (p, 0)), waveform (as<juce::AudioParameterChoice> (p, 1)),
      pulsewidth (as<juce::AudioParameterFloat> (p, 2)), frequency (as<juce::AudioParameterFloat> (p, 3)),
      fadeIn (as<juce::AudioParameterFloat> (p, 4)), level (as<juce::AudioParameterFloat> (p, 5)),
      synchronize (as<juce::AudioParameterBool> (p, 6)), reset (as<juce::AudioParameterBool> (p, 7)),
      resetPoint (as<juce::AudioParameterFloat> (p, 8)), amplitudeType (as<juce::AudioParameterChoice> (p, 9))
{
    assignDepths (*this, p, 10);
    // Only the first own destination is checked, such as lfo1Pulsewidth. findDepth skips the
    // frequency and level slots too, so they also stay unassigned.
    jassert (getDepth (firstOwnDestination) == nullptr);
    juce::ignoreUnused (firstOwnDestination);
}

// IDs 199 to 203, in this order.
GlideParameters::GlideParameters (const CreatedParameters& p)
    : ParameterList (p),
      oscillator1 (as<juce::AudioParameterBool> (p, 0)), oscillator2 (as<juce::AudioParameterBool> (p, 1)),
      oscillator3 (as<juce::AudioParameterBool> (p, 2)), mode (as<juce::AudioParameterChoice> (p, 3)),
      time (as<juce::AudioParameterFloat> (p, 4))
{
}

// rangeOfDetune at index 4 is ID 208, the only setting whose fallback differs from its default.
VoicingParameters::VoicingParameters (const CreatedParameters& p)
    : ParameterList (p),
      monophonic (as<juce::AudioParameterBool> (p, 0)), voices (as<juce::AudioParameterInt> (p, 1)),
      legato (as<juce::AudioParameterBool> (p, 2)), transpose (as<juce::AudioParameterFloat> (p, 3)),
      rangeOfDetune (as<juce::AudioParameterFloat> (p, 4))
{
}

// Oscillator 4 has no Randomize entry, so its Width is index 13 rather than 14.
UnisonParameters::UnisonParameters (const CreatedParameters& p)
    : ParameterList (p),
      oscillator1Voices (as<juce::AudioParameterInt> (p, 0)), oscillator1Randomize (as<juce::AudioParameterFloat> (p, 1)),
      oscillator1Width (as<juce::AudioParameterFloat> (p, 2)), oscillator1Detune (as<juce::AudioParameterFloat> (p, 3)),
      oscillator2Voices (as<juce::AudioParameterInt> (p, 4)), oscillator2Randomize (as<juce::AudioParameterFloat> (p, 5)),
      oscillator2Width (as<juce::AudioParameterFloat> (p, 6)), oscillator2Detune (as<juce::AudioParameterFloat> (p, 7)),
      oscillator3Voices (as<juce::AudioParameterInt> (p, 8)), oscillator3Randomize (as<juce::AudioParameterFloat> (p, 9)),
      oscillator3Width (as<juce::AudioParameterFloat> (p, 10)), oscillator3Detune (as<juce::AudioParameterFloat> (p, 11)),
      oscillator4Voices (as<juce::AudioParameterInt> (p, 12)), oscillator4Width (as<juce::AudioParameterFloat> (p, 13))
{
}

// pbPlus and pbMinus default to 2 and -2 within -64 to 64.
PitchwheelParameters::PitchwheelParameters (const CreatedParameters& p)
    : ParameterList (p),
      pbPlus (as<juce::AudioParameterFloat> (p, 0)), pbMinus (as<juce::AudioParameterFloat> (p, 1))
{
}

// Every entry is a depth, as with Velocity's 32 IDs from 225, so assignment starts at index 0.
SourceDepthParameters::SourceDepthParameters (const CreatedParameters& p)
    : ParameterList (p)
{
    assignDepths (*this, p, 0);
}

// Index 0 is the CC# setting, such as ID 289 for Controller 1, and the depths follow from index 1.
ControllerParameters::ControllerParameters (const CreatedParameters& p)
    : ParameterList (p), ccNumber (as<juce::AudioParameterInt> (p, 0))
{
    assignDepths (*this, p, 1);
}
