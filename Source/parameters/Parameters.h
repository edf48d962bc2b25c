/*
 * Declares the plug-in's 355 parameters, grouped by synth section. Each group is a ParameterList
 * of entries that ParameterCatalogue::create makes for one contiguous ID range, plus typed
 * pointers to those parameters that the voices read. The processor registers every group through
 * addToProcessor and saves or restores all groups in one shared XML element; each group walks its
 * entries in ID order. Modulation sources also carry ModulationDepths: one depth pointer for each
 * of the 32 destinations, indexed by ModulationDestination. ChoiceLists supplies the item texts of
 * the choice parameters when they are created.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <vector>

//==============================================================================
// A section's parameters: registered with the processor, written to and read
// from the saved state. Groups only point to parameters; the processor owns them.
class Parameters
{
public:
    virtual ~Parameters() = default;

    // The processor constructor calls this for each of its 19 groups in ID order, so host
    // parameter index n ends up as ID n; registering a group out of order would shift every later
    // index.
    virtual void addToProcessor (juce::AudioProcessor& processor) = 0;
    // Every group writes into the same element, which the processor then tags with its own
    // "unison" attribute before turning it into binary.
    virtual void writeToXml (juce::XmlElement& xml) = 0;
    // Only called when the saved binary parses as XML; otherwise setStateInformation returns and
    // every parameter keeps its current value.
    virtual void readFromXml (const juce::XmlElement& xml) = 0;
};

//==============================================================================
// The three operations are the same for every group: walk the group's
// parameters in ID order and handle each by its class. A group lists its
// parameters once, with the fallback that restoring uses when the state lacks one.
class ParameterList : public Parameters
{
public:
    // One parameter of the group together with the two numbers kept beside it.
    struct Entry
    {
        juce::RangedAudioParameter* parameter = nullptr;
        // The value readParameter gives the parameter when the state element holds nothing for it.
        double fallback = 0.0;
        double defaultValue = 0.0;   // as declared: float or int value, bool 0/1, choice index
    };

    // The processor passes the result of ParameterCatalogue::create for the group's ID range; for
    // example, oscillator 1 gets IDs 0..9, which is ten entries.
    explicit ParameterList (std::vector<Entry> entriesInIdOrder);

    void addToProcessor (juce::AudioProcessor& processor) override;
    void writeToXml (juce::XmlElement& xml) override;
    void readFromXml (const juce::XmlElement& xml) override;

    // Encoding and decoding of one parameter in the state element.
    static void writeParameter (juce::XmlElement& xml, juce::RangedAudioParameter& parameter);
    // Decodes by the parameter's class, as writeParameter encodes it, and falls back to the given
    // value when the element lacks this parameter.
    static void readParameter (const juce::XmlElement& xml, juce::RangedAudioParameter& parameter, double fallback);

    // The group's parameters in ID order, with their declared defaults.
    const std::vector<Entry>& getEntries() const noexcept { return entries; }

private:
    // Walked front to back by all three operations, so its order is the ID order within the group.
    std::vector<Entry> entries;
};

//==============================================================================
// The 32 modulation destinations, in their fixed order d0..d31.
namespace ModulationDestination
{
    // The enumerator values are the destination indices 0..31; for example, driveGain is 19 and
    // lfo2Level is 31. count is 32, the number of depth fields in ModulationDepths.
    enum Index
    {
        oscillator1Transpose, oscillator1Phase, oscillator1Shape, oscillator1Modulation, oscillator1Pan, oscillator1Level,
        oscillator2Transpose, oscillator2Phase, oscillator2Shape, oscillator2Modulation, oscillator2Pan, oscillator2Level,
        oscillator3Transpose, oscillator3Phase, oscillator3Pan, oscillator3Level,
        oscillator4Cutoff, oscillator4Pan, oscillator4Level,
        driveGain,
        filterCutoff, filterResonance, filterGain, filterMix,
        envelope1Level, envelope2Level,
        lfo1Pulsewidth, lfo1Frequency, lfo1Level,
        lfo2Pulsewidth, lfo2Frequency, lfo2Level,
        count
    };
}

// The depth pointers of one modulation source, one per destination. A source
// has no depth for its own settings: those pointers stay null.
struct ModulationDepths
{
    // Declared in the same order as ModulationDestination::Index, one field per enumerator.
    juce::AudioParameterFloat* oscillator1TransposeDepth = nullptr;
    juce::AudioParameterFloat* oscillator1PhaseDepth = nullptr;
    juce::AudioParameterFloat* oscillator1ShapeDepth = nullptr;
    juce::AudioParameterFloat* oscillator1ModulationDepth = nullptr;
    juce::AudioParameterFloat* oscillator1PanDepth = nullptr;
    juce::AudioParameterFloat* oscillator1LevelDepth = nullptr;
    juce::AudioParameterFloat* oscillator2TransposeDepth = nullptr;
    juce::AudioParameterFloat* oscillator2PhaseDepth = nullptr;
    juce::AudioParameterFloat* oscillator2ShapeDepth = nullptr;
    juce::AudioParameterFloat* oscillator2ModulationDepth = nullptr;
    juce::AudioParameterFloat* oscillator2PanDepth = nullptr;
    juce::AudioParameterFloat* oscillator2LevelDepth = nullptr;
    juce::AudioParameterFloat* oscillator3TransposeDepth = nullptr;
    juce::AudioParameterFloat* oscillator3PhaseDepth = nullptr;
    juce::AudioParameterFloat* oscillator3PanDepth = nullptr;
    juce::AudioParameterFloat* oscillator3LevelDepth = nullptr;
    juce::AudioParameterFloat* oscillator4CutoffDepth = nullptr;
    juce::AudioParameterFloat* oscillator4PanDepth = nullptr;
    juce::AudioParameterFloat* oscillator4LevelDepth = nullptr;
    juce::AudioParameterFloat* driveGainDepth = nullptr;
    juce::AudioParameterFloat* filterCutoffDepth = nullptr;
    juce::AudioParameterFloat* filterResonanceDepth = nullptr;
    juce::AudioParameterFloat* filterGainDepth = nullptr;
    juce::AudioParameterFloat* filterMixDepth = nullptr;
    juce::AudioParameterFloat* envelope1LevelDepth = nullptr;
    juce::AudioParameterFloat* envelope2LevelDepth = nullptr;
    juce::AudioParameterFloat* lfo1PulsewidthDepth = nullptr;
    juce::AudioParameterFloat* lfo1FrequencyDepth = nullptr;
    juce::AudioParameterFloat* lfo1LevelDepth = nullptr;
    juce::AudioParameterFloat* lfo2PulsewidthDepth = nullptr;
    juce::AudioParameterFloat* lfo2FrequencyDepth = nullptr;
    juce::AudioParameterFloat* lfo2LevelDepth = nullptr;

    // The depth of destination d (0..31), or null where the source has none.
    juce::AudioParameterFloat* getDepth (int destination) const noexcept;
    // A writable reference to the same pointer that getDepth reads, so a constructor can fill the
    // depths by destination index.
    juce::AudioParameterFloat*& depthSlot (int destination) noexcept;
};

//==============================================================================
// The parameters of one group as created by the catalogue, in ID order.
using CreatedParameters = std::vector<ParameterList::Entry>;

// Oscillators 1 and 2 share their layout.
class ToneOscillatorParameters : public ParameterList
{
public:
    // Takes the ten entries of one tone oscillator: IDs 0..9 for oscillator 1 and 10..19 for
    // oscillator 2.
    explicit ToneOscillatorParameters (const CreatedParameters&);
    juce::AudioParameterBool* power;
    juce::AudioParameterFloat* transpose;
    juce::AudioParameterFloat* phase;
    juce::AudioParameterChoice* waveform;
    juce::AudioParameterChoice* waveshaper;
    juce::AudioParameterFloat* shape;
    juce::AudioParameterChoice* modulator;
    juce::AudioParameterFloat* modulation;
    juce::AudioParameterFloat* pan;
    juce::AudioParameterFloat* level;
};

// A distinct type with the shared layout, so the voice constructor receives oscillator 1 and
// oscillator 2 as separate parameters.
class Oscillator1Parameters : public ToneOscillatorParameters
{
public:
    using ToneOscillatorParameters::ToneOscillatorParameters;
};

class Oscillator2Parameters : public ToneOscillatorParameters
{
public:
    using ToneOscillatorParameters::ToneOscillatorParameters;
};

// IDs 20..25; it has no shape or modulation, matching its four destinations: transpose, phase, pan
// and level.
class Oscillator3Parameters : public ParameterList
{
public:
    explicit Oscillator3Parameters (const CreatedParameters&);
    juce::AudioParameterBool* power;
    juce::AudioParameterChoice* waveform;
    juce::AudioParameterFloat* transpose;
    juce::AudioParameterFloat* phase;
    juce::AudioParameterFloat* pan;
    juce::AudioParameterFloat* level;
};

// IDs 26..30; cutoff, pan and level are also its three destinations.
class Oscillator4Parameters : public ParameterList
{
public:
    explicit Oscillator4Parameters (const CreatedParameters&);
    juce::AudioParameterBool* power;
    juce::AudioParameterChoice* filterType;
    juce::AudioParameterFloat* cutoff;
    juce::AudioParameterFloat* pan;
    juce::AudioParameterFloat* level;
};

// IDs 31..32; gain is destination driveGain.
class DriveParameters : public ParameterList
{
public:
    explicit DriveParameters (const CreatedParameters&);
    juce::AudioParameterFloat* gain;
    juce::AudioParameterBool* backward;
};

// IDs 33..43, eleven entries that match the eleven members in order.
class FilterParameters : public ParameterList
{
public:
    explicit FilterParameters (const CreatedParameters&);
    juce::AudioParameterBool* power;
    juce::AudioParameterChoice* type;
    juce::AudioParameterFloat* cutoff;
    juce::AudioParameterFloat* resonance;
    juce::AudioParameterFloat* gain;
    juce::AudioParameterFloat* mix;
    juce::AudioParameterBool* keyfollow;
    juce::AudioParameterBool* oscillator1;
    juce::AudioParameterBool* oscillator2;
    juce::AudioParameterBool* oscillator3;
    juce::AudioParameterBool* oscillator4;
};

// ID 44 alone; the processor applies gain in decibels to each rendered piece.
class OutputParameters : public ParameterList
{
public:
    explicit OutputParameters (const CreatedParameters&);
    juce::AudioParameterFloat* gain;
};

// Envelope 1 and 2 share their layout: seven settings, then their depths.
class EnvelopeParameters : public ParameterList, public ModulationDepths
{
public:
    // Receives 38 entries: the seven settings, then 31 depths. The depth at ownLevelDestination
    // stays null, because an envelope has no depth on its own level.
    EnvelopeParameters (const CreatedParameters&, int ownLevelDestination);
    juce::AudioParameterBool* power;
    juce::AudioParameterFloat* sensitivity;
    juce::AudioParameterFloat* attack;
    juce::AudioParameterFloat* decay;
    juce::AudioParameterFloat* sustain;
    juce::AudioParameterFloat* release;
    juce::AudioParameterFloat* level;
};

class Envelope1Parameters : public EnvelopeParameters
{
public:
    // IDs 45..82.
    explicit Envelope1Parameters (const CreatedParameters& p) : EnvelopeParameters (p, ModulationDestination::envelope1Level) {}
};

class Envelope2Parameters : public EnvelopeParameters
{
public:
    // IDs 83..120.
    explicit Envelope2Parameters (const CreatedParameters& p) : EnvelopeParameters (p, ModulationDestination::envelope2Level) {}
};

// LFO 1 and 2 share their layout: ten settings, then their depths.
class LFOParameters : public ParameterList, public ModulationDepths
{
public:
    // Receives 39 entries: ten settings, then 29 depths. firstOwnDestination and the two
    // destinations after it (pulsewidth, frequency, level) keep null depths.
    LFOParameters (const CreatedParameters&, int firstOwnDestination);
    juce::AudioParameterBool* power;
    juce::AudioParameterChoice* waveform;
    juce::AudioParameterFloat* pulsewidth;
    juce::AudioParameterFloat* frequency;
    juce::AudioParameterFloat* fadeIn;
    juce::AudioParameterFloat* level;
    juce::AudioParameterBool* synchronize;
    juce::AudioParameterBool* reset;
    juce::AudioParameterFloat* resetPoint;
    juce::AudioParameterChoice* amplitudeType;
};

class LFO1Parameters : public LFOParameters
{
public:
    // IDs 121..159; its own destinations are 26..28.
    explicit LFO1Parameters (const CreatedParameters& p) : LFOParameters (p, ModulationDestination::lfo1Pulsewidth) {}
};

class LFO2Parameters : public LFOParameters
{
public:
    // IDs 160..198; its own destinations are 29..31.
    explicit LFO2Parameters (const CreatedParameters& p) : LFOParameters (p, ModulationDestination::lfo2Pulsewidth) {}
};

// IDs 199..203; the processor's notes say the mode is chosen by its item text in glideModeChoices.
class GlideParameters : public ParameterList
{
public:
    explicit GlideParameters (const CreatedParameters&);
    juce::AudioParameterBool* oscillator1;
    juce::AudioParameterBool* oscillator2;
    juce::AudioParameterBool* oscillator3;
    juce::AudioParameterChoice* mode;
    juce::AudioParameterFloat* time;
};

// IDs 204..208. The processor keeps exactly one voice when monophonic is on, and otherwise as many
// as voices gives, adding or removing voices each block.
class VoicingParameters : public ParameterList
{
public:
    explicit VoicingParameters (const CreatedParameters&);
    juce::AudioParameterBool* monophonic;
    juce::AudioParameterInt* voices;
    juce::AudioParameterBool* legato;
    juce::AudioParameterFloat* transpose;
    juce::AudioParameterFloat* rangeOfDetune;
};

// IDs 209..222: four settings each for oscillators 1 to 3, then only voices and width for
// oscillator 4, fourteen in all.
class UnisonParameters : public ParameterList
{
public:
    explicit UnisonParameters (const CreatedParameters&);
    juce::AudioParameterInt* oscillator1Voices;
    juce::AudioParameterFloat* oscillator1Randomize;
    juce::AudioParameterFloat* oscillator1Width;
    juce::AudioParameterFloat* oscillator1Detune;
    juce::AudioParameterInt* oscillator2Voices;
    juce::AudioParameterFloat* oscillator2Randomize;
    juce::AudioParameterFloat* oscillator2Width;
    juce::AudioParameterFloat* oscillator2Detune;
    juce::AudioParameterInt* oscillator3Voices;
    juce::AudioParameterFloat* oscillator3Randomize;
    juce::AudioParameterFloat* oscillator3Width;
    juce::AudioParameterFloat* oscillator3Detune;
    juce::AudioParameterInt* oscillator4Voices;
    juce::AudioParameterFloat* oscillator4Width;
};

// IDs 223..224.
class PitchwheelParameters : public ParameterList
{
public:
    explicit PitchwheelParameters (const CreatedParameters&);
    juce::AudioParameterFloat* pbPlus;
    juce::AudioParameterFloat* pbMinus;
};

// Velocity and aftertouch hold their 32 depths and nothing else.
class SourceDepthParameters : public ParameterList, public ModulationDepths
{
public:
    // Receives 32 entries, all depths, so unlike the envelopes and LFOs none of its depth pointers
    // stays null.
    explicit SourceDepthParameters (const CreatedParameters&);
};

// IDs 225..256.
class VelocityParameters : public SourceDepthParameters
{
public:
    using SourceDepthParameters::SourceDepthParameters;
};

// IDs 257..288.
class AftertouchParameters : public SourceDepthParameters
{
public:
    using SourceDepthParameters::SourceDepthParameters;
};

// The two MIDI controllers: the controller number, then 32 depths.
class ControllerParameters : public ParameterList, public ModulationDepths
{
public:
    // Receives 33 entries, the controller number first and then the 32 depths.
    explicit ControllerParameters (const CreatedParameters&);
    juce::AudioParameterInt* ccNumber;
};

// IDs 289..321.
class Controller1Parameters : public ControllerParameters
{
public:
    using ControllerParameters::ControllerParameters;
};

// IDs 322..354, the last IDs the catalogue has.
class Controller2Parameters : public ControllerParameters
{
public:
    using ControllerParameters::ControllerParameters;
};

//==============================================================================
// The item lists of the choice parameters; the item texts are behaviour too
// (glide mode and the LFO amplitude type are chosen by their text).
struct ChoiceLists
{
    // A choice parameter's declared default is an index into its list, so reordering or inserting
    // items changes which item that index selects.
    juce::StringArray oscillatorWaveformChoices { "Sine", "Triangle", "Sawtooth", "Square" };
    juce::StringArray lfoWaveformChoices { "Sine", "Triangle", "Ramp Up", "Ramp Down", "Square", "Random" };
    juce::StringArray waveshaperChoices { "-", "Basic", "Synchronize", "Pulsewidth" };
    juce::StringArray oscillator1ModulatorChoices { "-", "2 : PM", "3 : PM", "2 : RM", "3 : RM" };
    juce::StringArray oscillator2ModulatorChoices { "-", "1 : PM", "3 : PM", "1 : RM", "3 : RM" };
    juce::StringArray oscillator4FilterTypeChoices { "LP 6dB", "HP 6dB" };
    // Ten filter types, choice indices 0..9.
    juce::StringArray filterTypeChoices { "LP 12dB", "LP 24dB", "BP 12dB", "HP 12dB", "HP 24dB",
                                          "Notch 12dB", "Peak 12dB", "Allpass 12dB", "LS 12dB", "HS 12dB" };
    juce::StringArray glideModeChoices { "Always", "Legato" };
    // The LFO amplitude type is chosen by these texts, so editing them changes behaviour as well
    // as display.
    juce::StringArray lfoAmplitudeTypeChoices { "-1 to 1", "0 to 1" };
};

//==============================================================================
// The catalogue: creates the parameters of one group at a time, in ID order.
namespace ParameterCatalogue
{
    // The sum of all group sizes, 10+10+6+5+2+11+1+38+38+39+39+5+5+14+2+32+32+33+33 = 355,
    // covering IDs 0..354.
    constexpr int numParameters = 355;

    // Creates the parameters with IDs first..last (inclusive), in ID order.
    CreatedParameters create (int firstId, int lastId, const ChoiceLists& lists);
}
