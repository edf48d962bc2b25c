// The parameter catalogue as the host sees it: the 355 parameters a processor
// registers, their IDs, names, classes, ranges and defaults.

#include <gtest/gtest.h>

#include "PluginProcessor.h"

#include <map>
#include <set>

namespace
{
    // Indexes getParameters by the ID number. This works because the first test shows each
    // parameter's index equals its ID.
    juce::RangedAudioParameter& param (VelmoraAudioProcessor& p, int id)
    {
        auto* rp = dynamic_cast<juce::RangedAudioParameter*> (p.getParameters()[id]);
        EXPECT_NE (rp, nullptr);
        return *rp;
    }

    // The four kinds a parameter can be. Any parameter that is not bool, int or choice counts as
    // float.
    enum class Cls { flt, boolean, integer, choice };

    Cls classOf (juce::AudioProcessorParameter* p)
    {
        // Bool, int and choice are separate JUCE classes, so at most one of these casts succeeds.
        // Every other class, AudioParameterFloat included, falls through to flt.
        if (dynamic_cast<juce::AudioParameterBool*> (p) != nullptr) return Cls::boolean;
        if (dynamic_cast<juce::AudioParameterInt*> (p) != nullptr) return Cls::integer;
        if (dynamic_cast<juce::AudioParameterChoice*> (p) != nullptr) return Cls::choice;
        return Cls::flt;
    }
}

TEST (Catalogue, HasExactly355ParametersInIdOrderWithDistinctNames)
{
    VelmoraAudioProcessor p;
    const auto& params = p.getParameters();
    // ASSERT stops the test here, so the loop never indexes past a catalogue of the wrong size.
    ASSERT_EQ (params.size(), 355);

    std::set<juce::String> names;
    std::map<Cls, int> counts;

    for (int i = 0; i < params.size(); ++i)
    {
        // The cast to AudioProcessorParameterWithID is needed to read the string ID and the
        // version hint, which the base parameter class does not expose.
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (params[i]);
        ASSERT_NE (withId, nullptr);
        // IDs are the decimal form of the position, so the parameter at index 37 has ID "37".
        EXPECT_EQ (withId->getParameterID(), juce::String (i));
        EXPECT_EQ (withId->getVersionHint(), 0);
        EXPECT_EQ (params[i]->getParameterIndex(), i);
        EXPECT_TRUE (params[i]->isAutomatable());
        EXPECT_EQ (params[i]->getLabel(), juce::String());
        // A 1024 character limit leaves names untruncated. The set drops duplicates, so a size of
        // 355 means every name is distinct.
        names.insert (params[i]->getName (1024));
        ++counts[classOf (params[i])];
    }

    EXPECT_EQ (names.size(), 355u);
    EXPECT_EQ (counts[Cls::boolean], 24);
    EXPECT_EQ (counts[Cls::choice], 14);
    EXPECT_EQ (counts[Cls::integer], 7);
    // 24 + 14 + 7 + 310 = 355, so every parameter falls into exactly one class.
    EXPECT_EQ (counts[Cls::flt], 310);
}

TEST (Catalogue, SpotRowsMatchTheCatalogue)
{
    // min, max and interval come from the normalisable range; def is in real units. An interval of
    // 0 means the value is continuous, and 1 means whole steps.
    struct Row { int id; const char* name; Cls cls; float min, max, def, interval; };
    // The first and last ID of every group, and depths between settings.
    const Row rows[] = {
        { 0, "Oscillator 1 | Power", Cls::boolean, 0, 1, 1, 1 },
        { 9, "Oscillator 1 | Level", Cls::flt, 0, 1, 0.5f, 0.01f },
        { 10, "Oscillator 2 | Power", Cls::boolean, 0, 1, 0, 1 },
        { 19, "Oscillator 2 | Level", Cls::flt, 0, 1, 0.5f, 0.01f },
        { 20, "Oscillator 3 | Power", Cls::boolean, 0, 1, 0, 1 },
        { 25, "Oscillator 3 | Level", Cls::flt, 0, 1, 0.5f, 0.01f },
        { 26, "Oscillator 4 | Power", Cls::boolean, 0, 1, 0, 1 },
        { 28, "Oscillator 4 | Cutoff", Cls::flt, 20, 20000, 20000, 0 },
        { 30, "Oscillator 4 | Level", Cls::flt, 0, 1, 0.5f, 0.01f },
        { 31, "Drive | Gain", Cls::flt, 0, 24, 0, 0.01f },
        { 32, "Drive | Backward", Cls::boolean, 0, 1, 0, 1 },
        { 33, "Filter | Power", Cls::boolean, 0, 1, 1, 1 },
        { 37, "Filter | Gain", Cls::flt, -24, 24, 0, 0.01f },
        { 43, "Filter | Oscillator 4", Cls::boolean, 0, 1, 1, 1 },
        { 44, "Output | Gain", Cls::flt, -100, 12, 0, 0 },
        { 45, "Envelope 1 | Power", Cls::boolean, 0, 1, 1, 1 },
        { 47, "Envelope 1 | Attack", Cls::flt, 0, 50000, 0, 0 },
        { 52, "Envelope 1 > Oscillator 1 Transpose", Cls::flt, -100, 100, 0, 0.01f },
        { 82, "Envelope 1 > LFO 2 Level", Cls::flt, -100, 100, 0, 0.01f },
        { 83, "Envelope 2 | Power", Cls::boolean, 0, 1, 0, 1 },
        { 90, "Envelope 2 > Oscillator 1 transpose", Cls::flt, -100, 100, 0, 0.01f },
        { 109, "Envelope 2 > Drive Gain", Cls::flt, -100, 100, 0, 0.01f },
        { 120, "Envelope 2 > LFO 2 Level", Cls::flt, -100, 100, 0, 0.01f },
        { 121, "LFO 1 | Power", Cls::boolean, 0, 1, 0, 1 },
        { 124, "LFO 1 | Frequency", Cls::flt, 0.01f, 100, 51.73f, 0 },
        { 147, "LFO 1 > Oscillator 4 cutoff", Cls::flt, -100, 100, 0, 0.01f },
        { 151, "LFO 1 > Filter cutoff", Cls::flt, -100, 100, 0, 0.01f },
        { 152, "LFO 1 > Filter Resonance", Cls::flt, -100, 100, 0, 0.01f },
        { 153, "LFO 1 > Filter Gain", Cls::flt, -100, 100, 0, 0.01f },
        { 159, "LFO 1 > LFO 2 Level", Cls::flt, -100, 100, 0, 0.01f },
        { 160, "LFO 2 | Power", Cls::boolean, 0, 1, 0, 1 },
        { 185, "LFO 2 > Oscillator 3 level", Cls::flt, -100, 100, 0, 0.01f },
        { 190, "LFO 2 > Filter Cutoff", Cls::flt, -100, 100, 0, 0.01f },
        { 192, "LFO 2 > Filter Gain", Cls::flt, -100, 100, 0, 0.01f },
        { 198, "LFO 2 > LFO 1 Level", Cls::flt, -100, 100, 0, 0.01f },
        { 199, "Glide | Oscillator 1", Cls::boolean, 0, 1, 1, 1 },
        { 203, "Glide | Time", Cls::flt, 0, 5000, 0, 0 },
        { 204, "Voicing | Monophonic", Cls::boolean, 0, 1, 0, 1 },
        { 208, "Voicing | Range Of Detune", Cls::flt, 0, 64, 0.5f, 0.01f },
        { 209, "Unison | Oscillator 1 Voices", Cls::integer, 1, 16, 1, 1 },
        { 222, "Unison | Oscillator 4 Width", Cls::flt, 0, 1, 1, 0.01f },
        { 223, "Controller | PB +", Cls::flt, -64, 64, 2, 0.01f },
        { 224, "Controller | PB -", Cls::flt, -64, 64, -2, 0.01f },
        { 225, "Velocity > Oscillator 1 Transpose", Cls::flt, -100, 100, 0, 0.01f },
        { 256, "Velocity > LFO 2 Level", Cls::flt, -100, 100, 0, 0.01f },
        { 257, "Aftertouch > Oscillator 1 Transpose", Cls::flt, -100, 100, 0, 0.01f },
        { 288, "Aftertouch > LFO 2 Level", Cls::flt, -100, 100, 0, 0.01f },
        { 289, "Controller 1 | CC#", Cls::integer, 0, 127, 0, 1 },
        { 290, "Controller 1 > Oscillator 1 Transpose", Cls::flt, -100, 100, 0, 0.01f },
        { 321, "Controller 1 > LFO 2 Level", Cls::flt, -100, 100, 0, 0.01f },
        { 322, "Controller 2 | CC#", Cls::integer, 0, 127, 0, 1 },
        { 354, "Controller 2 > LFO 2 Level", Cls::flt, -100, 100, 0, 0.01f },
    };

    VelmoraAudioProcessor p;

    for (auto& r : rows)
    {
        SCOPED_TRACE (r.id);
        auto& rp = param (p, r.id);
        // Names must match the catalogue character for character, capital letters included.
        EXPECT_EQ (rp.getName (1024), r.name);
        EXPECT_EQ (classOf (&rp), r.cls);
        const auto& range = rp.getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, r.min);
        EXPECT_FLOAT_EQ (range.end, r.max);
        EXPECT_FLOAT_EQ (range.interval, r.interval);
        // The default and the current value are both converted from 0..1 back to real units. The
        // processor is fresh, so both must equal the catalogue default.
        EXPECT_FLOAT_EQ (rp.convertFrom0to1 (rp.getDefaultValue()), r.def);
        EXPECT_FLOAT_EQ (rp.convertFrom0to1 (rp.getValue()), r.def);
    }
}

TEST (Catalogue, EveryBoolAndIntIsWhereTheCatalogueSaysWithItsDefault)
{
    // 24 entries, matching the boolean count above. Each value is the parameter's default state.
    const std::map<int, bool> bools = {
        { 0, true }, { 10, false }, { 20, false }, { 26, false }, { 32, false }, { 33, true }, { 39, true },
        { 40, true }, { 41, true }, { 42, true }, { 43, true }, { 45, true }, { 83, false }, { 121, false },
        { 127, true }, { 128, false }, { 160, false }, { 166, true }, { 167, false }, { 199, true },
        { 200, true }, { 201, true }, { 204, false }, { 206, false },
    };
    struct IntRow { int min, max, def; };
    // 7 entries, matching the integer count: min, max and default.
    const std::map<int, IntRow> ints = {
        { 205, { 1, 128, 8 } }, { 209, { 1, 16, 1 } }, { 213, { 1, 16, 1 } }, { 217, { 1, 16, 1 } },
        { 221, { 1, 16, 1 } }, { 289, { 0, 127, 0 } }, { 322, { 0, 127, 0 } },
    };

    VelmoraAudioProcessor p;

    for (int id = 0; id < 355; ++id)
    {
        auto* raw = p.getParameters()[id];

        if (auto* b = dynamic_cast<juce::AudioParameterBool*> (raw))
        {
            // ASSERT ends the test for a bool missing from the map, before bools.at could throw.
            // The else branch fails any listed ID that is not a bool.
            ASSERT_EQ (bools.count (id), 1u) << id;
            EXPECT_EQ (b->get(), bools.at (id)) << id;
        }
        else
        {
            EXPECT_EQ (bools.count (id), 0u) << id;
        }

        if (auto* i = dynamic_cast<juce::AudioParameterInt*> (raw))
        {
            ASSERT_EQ (ints.count (id), 1u) << id;
            EXPECT_EQ (i->getRange().getStart(), ints.at (id).min) << id;
            EXPECT_EQ (i->getRange().getEnd(), ints.at (id).max) << id;
            EXPECT_EQ (i->get(), ints.at (id).def) << id;
        }
        else
        {
            // Between the two maps, every ID is checked both ways: each bool and int must be
            // listed, and each listed ID must be that class.
            EXPECT_EQ (ints.count (id), 0u) << id;
        }
    }

    // Every whole number in range is accepted.
    for (int v = 1; v <= 128; ++v)
    {
        *p.voicingParameters.voices = v;
        // Parameter 205 ranges from 1 to 128 in whole steps, so every value across the range must
        // read back unchanged.
        EXPECT_EQ (p.voicingParameters.voices->get(), v);
    }
}

TEST (Catalogue, ChoiceListsAndDefaults)
{
    // items is compared as a whole list, so both order and spelling matter. defaultIndex counts
    // into that list.
    struct Row { int id; juce::StringArray items; int defaultIndex; };
    const juce::StringArray oscWave { "Sine", "Triangle", "Sawtooth", "Square" };
    const juce::StringArray lfoWave { "Sine", "Triangle", "Ramp Up", "Ramp Down", "Square", "Random" };
    const juce::StringArray shaper { "-", "Basic", "Synchronize", "Pulsewidth" };
    const juce::StringArray ampType { "-1 to 1", "0 to 1" };
    // Oscillator 3 (ID 21) defaults to Triangle, index 1, while oscillators 1 and 2 default to
    // Sawtooth, index 2.
    const Row rows[] = {
        { 3, oscWave, 2 }, { 13, oscWave, 2 }, { 21, oscWave, 1 },
        { 4, shaper, 0 }, { 14, shaper, 0 },
        { 6, { "-", "2 : PM", "3 : PM", "2 : RM", "3 : RM" }, 0 },
        { 16, { "-", "1 : PM", "3 : PM", "1 : RM", "3 : RM" }, 0 },
        { 27, { "LP 6dB", "HP 6dB" }, 0 },
        { 34, { "LP 12dB", "LP 24dB", "BP 12dB", "HP 12dB", "HP 24dB", "Notch 12dB", "Peak 12dB",
                "Allpass 12dB", "LS 12dB", "HS 12dB" }, 0 },
        { 122, lfoWave, 1 }, { 161, lfoWave, 1 },
        { 130, ampType, 0 }, { 169, ampType, 0 },
        { 202, { "Always", "Legato" }, 0 },
    };

    VelmoraAudioProcessor p;

    for (auto& r : rows)
    {
        auto* c = dynamic_cast<juce::AudioParameterChoice*> (p.getParameters()[r.id]);
        // ASSERT keeps a non-choice parameter from being dereferenced.
        ASSERT_NE (c, nullptr) << r.id;
        EXPECT_EQ (c->choices, r.items) << r.id;
        EXPECT_EQ (c->getIndex(), r.defaultIndex) << r.id;
    }
}

TEST (Catalogue, ShortFloatsSnapAndSkewedFloatsFollowTheirSkew)
{
    VelmoraAudioProcessor p;

    p.getParameters()[5]->setValueNotifyingHost (0.123456f);
    // A normalised 0.123456 is expected to read back as 0.12, snapped to the parameter's 0.01
    // step.
    EXPECT_FLOAT_EQ (p.oscillator1Parameters.shape->get(), 0.12f);

    struct Row { int id; float midpoint; };
    // For a skewed range, the midpoint is start + (end − start) · 0.5^(1/skew). ID 124 has range
    // 0.01 to 100 and skew 0.3003: 0.5^3.33 ≈ 0.0994, giving 0.01 + 99.99 · 0.0994 ≈ 9.95.
    const Row rows[] = { { 35, 633.6f }, { 28, 633.6f }, { 47, 1063.1f }, { 85, 1063.1f }, { 124, 9.953f },
                         { 203, 496.06f }, { 125, 992.13f } };

    for (auto& r : rows)
        EXPECT_NEAR (param (p, r.id).convertFrom0to1 (0.5f), r.midpoint, r.midpoint * 1e-3) << r.id;

    // Output gain spans −100 to 12 with skew 6.00054. 0 dB maps to (100/112)^6.00054 ≈ 0.8929^6 ≈
    // 0.5066, so unity gain sits just past the middle of the travel.
    EXPECT_NEAR (param (p, 44).convertTo0to1 (0.0f), 0.5066f, 1e-4);
    EXPECT_FLOAT_EQ (param (p, 44).getNormalisableRange().skew, 6.00054f);
    EXPECT_FLOAT_EQ (param (p, 35).getNormalisableRange().skew, 0.199f);
    EXPECT_FLOAT_EQ (param (p, 124).getNormalisableRange().skew, 0.3003f);
}

TEST (Catalogue, SourcesHaveNoDepthForTheirOwnSettings)
{
    VelmoraAudioProcessor p;
    // own lists the destination indices a source has no depth for. For each of these, getDepth
    // must return null; every other destination must have a depth.
    struct Source { ModulationDepths* depths; std::vector<int> own; };
    const Source sources[] = {
        { &p.envelope1Parameters, { ModulationDestination::envelope1Level } },
        { &p.envelope2Parameters, { ModulationDestination::envelope2Level } },
        { &p.lfo1Parameters, { 26, 27, 28 } },
        { &p.lfo2Parameters, { 29, 30, 31 } },
        { &p.velocityParameters, {} },
        { &p.aftertouchParameters, {} },
        { &p.controller1Parameters, {} },
        { &p.controller2Parameters, {} },
    };

    int total = 0;

    for (auto& s : sources)
        for (int d = 0; d < ModulationDestination::count; ++d)
        {
            // std::find over the short own list decides whether destination d is one of the
            // source's own settings.
            const bool own = std::find (s.own.begin(), s.own.end(), d) != s.own.end();
            EXPECT_EQ (s.depths->getDepth (d) == nullptr, own) << d;
            total += own ? 0 : 1;
        }

    // Two envelopes lose one destination each, two LFOs three each, and four sources none. With
    // ModulationDestination::count at 32, that is 8 · 32 − 8 = 248 depths.
    EXPECT_EQ (total, 248);
    // The named depth fields point at the same parameters as the catalogue positions, which ties
    // the names to their IDs and indices.
    EXPECT_EQ (p.envelope1Parameters.envelope2LevelDepth->getParameterID(), "76");
    EXPECT_EQ (p.lfo1Parameters.filterGainDepth->getParameterIndex(), 153);
    EXPECT_EQ (p.lfo2Parameters.filterGainDepth->getParameterIndex(), 192);
    EXPECT_EQ (p.controller2Parameters.lfo2LevelDepth->getParameterID(), "354");
}
