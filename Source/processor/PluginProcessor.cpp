#include "PluginProcessor.h"
#include "HostTempo.h"
#include "PluginEditor.h"
#include "Sound.h"
#include "Voice.h"

#include <cmath>

//==============================================================================
VelmoraAudioProcessor::VelmoraAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      // Each group's parameters are created just before the group, so that
      // parameters come into being in ID order "0".."354".
      oscillator1Parameters (ParameterCatalogue::create (0, 9, choiceLists)),
      oscillator2Parameters (ParameterCatalogue::create (10, 19, choiceLists)),
      oscillator3Parameters (ParameterCatalogue::create (20, 25, choiceLists)),
      oscillator4Parameters (ParameterCatalogue::create (26, 30, choiceLists)),
      driveParameters (ParameterCatalogue::create (31, 32, choiceLists)),
      filterParameters (ParameterCatalogue::create (33, 43, choiceLists)),
      outputParameters (ParameterCatalogue::create (44, 44, choiceLists)),
      envelope1Parameters (ParameterCatalogue::create (45, 82, choiceLists)),
      envelope2Parameters (ParameterCatalogue::create (83, 120, choiceLists)),
      lfo1Parameters (ParameterCatalogue::create (121, 159, choiceLists)),
      lfo2Parameters (ParameterCatalogue::create (160, 198, choiceLists)),
      glideParameters (ParameterCatalogue::create (199, 203, choiceLists)),
      voicingParameters (ParameterCatalogue::create (204, 208, choiceLists)),
      unisonParameters (ParameterCatalogue::create (209, 222, choiceLists)),
      pitchwheelParameters (ParameterCatalogue::create (223, 224, choiceLists)),
      velocityParameters (ParameterCatalogue::create (225, 256, choiceLists)),
      aftertouchParameters (ParameterCatalogue::create (257, 288, choiceLists)),
      controller1Parameters (ParameterCatalogue::create (289, 321, choiceLists)),
      controller2Parameters (ParameterCatalogue::create (322, 354, choiceLists))
{
    // From here on the JUCE base owns every parameter; host index n is ID n.
    for (auto* group : getParameterGroups())
        group->addToProcessor (*this);
}

VelmoraAudioProcessor::~VelmoraAudioProcessor() = default;

std::array<Parameters*, 19> VelmoraAudioProcessor::getParameterGroups() noexcept
{
    return { &oscillator1Parameters, &oscillator2Parameters, &oscillator3Parameters, &oscillator4Parameters,
             &driveParameters, &filterParameters, &outputParameters, &envelope1Parameters, &envelope2Parameters,
             &lfo1Parameters, &lfo2Parameters, &glideParameters, &voicingParameters, &unisonParameters,
             &pitchwheelParameters, &velocityParameters, &aftertouchParameters, &controller1Parameters,
             &controller2Parameters };
}

//==============================================================================
const juce::String VelmoraAudioProcessor::getName() const { return "Velmora"; }
double VelmoraAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool VelmoraAudioProcessor::acceptsMidi() const { return true; }
bool VelmoraAudioProcessor::producesMidi() const { return false; }
bool VelmoraAudioProcessor::isMidiEffect() const { return false; }
bool VelmoraAudioProcessor::hasEditor() const { return true; }
int VelmoraAudioProcessor::getNumPrograms() { return 1; }
int VelmoraAudioProcessor::getCurrentProgram() { return 0; }
void VelmoraAudioProcessor::setCurrentProgram (int) {}
const juce::String VelmoraAudioProcessor::getProgramName (int) { return {}; }

void VelmoraAudioProcessor::changeProgramName (int, const juce::String&)
{
    // The name is not kept; the editor calls this after a factory reset so
    // that the host refreshes its display of every parameter.
    updateHostDisplay();
}

juce::AudioProcessorEditor* VelmoraAudioProcessor::createEditor()
{
    return new VelmoraAudioProcessorEditor (*this);
}

bool VelmoraAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    return output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo();
}

//==============================================================================
// The tempo itself lives with the engine, whose voices read it.
float VelmoraAudioProcessor::getHostTempo() noexcept
{
    return HostTempo::get();
}

bool VelmoraAudioProcessor::storeHostTempo (double bpm) noexcept
{
    return HostTempo::store (bpm);
}

void VelmoraAudioProcessor::resetHostTempo() noexcept
{
    HostTempo::reset();
}

void VelmoraAudioProcessor::setUnisonPage (int index, int page)
{
    if (index == 0)
        unisonDisplayPage.store (page);
}

//==============================================================================
Voice* VelmoraAudioProcessor::createVoice()
{
    auto* voice = new Voice (oscillator1Parameters, oscillator2Parameters, oscillator3Parameters, oscillator4Parameters,
                             driveParameters, filterParameters, envelope1Parameters, envelope2Parameters,
                             lfo1Parameters, lfo2Parameters, glideParameters, voicingParameters, unisonParameters,
                             pitchwheelParameters, velocityParameters, aftertouchParameters,
                             controller1Parameters, controller2Parameters);

    if (useFixedVoiceSeeds)
        applyFixedVoiceSeeds (*voice);

    return voice;
}

void VelmoraAudioProcessor::applyFixedVoiceSeeds (Voice& voice)
{
    const auto seed = fixedVoiceSeed + voicesSeeded++;
    voice.setFixedUnisonSeed (seed);
    voice.setNoiseSeed ((juce::int64) seed);
}

void VelmoraAudioProcessor::setFixedVoiceSeeds (std::uint32_t seed)
{
    useFixedVoiceSeeds = true;
    fixedVoiceSeed = seed;
    voicesSeeded = 0;

    for (int i = 0; i < synth.getNumVoices(); ++i)
        if (auto* voice = dynamic_cast<Voice*> (synth.getVoice (i)))
            applyFixedVoiceSeeds (*voice);
}

namespace
{
    int targetVoiceCount (const VoicingParameters& voicing)
    {
        return voicing.monophonic->get() ? 1 : voicing.voices->get();
    }

    // Room for the doubled MIDI of a busy block: 3 bytes and a header per event.
    constexpr size_t reservedMidiBytes = 64 * 1024;
}

void VelmoraAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    synth.clearSounds();
    synth.clearVoices();
    synth.resetHeldNotes();
    synth.setCurrentPlaybackSampleRate (2.0 * sampleRate);

    juce::BigInteger notes, channels;
    notes.setRange (0, 128, true);
    channels.setRange (1, 16, true);
    synth.addSound (new Sound (notes, channels));

    for (int i = targetVoiceCount (voicingParameters); --i >= 0;)
        synth.addVoice (createVoice());

    // Every stage is prepared for the pieces the blocks are rendered in, at
    // least one sample long even when a host announces 0: an oversampler
    // prepared for 0 samples would give both channels the same memory.
    maximumBlockSize = juce::jmax (1, maximumExpectedSamplesPerBlock);

    outputGain.prepare ({ sampleRate, (juce::uint32) maximumBlockSize, (juce::uint32) getTotalNumOutputChannels() });
    oversampling.initProcessing ((size_t) maximumBlockSize);
    oversampling.reset();

    doubledMidi.ensureSize (reservedMidiBytes);
    channelMidi.ensureSize (reservedMidiBytes);

    unisonDisplayPage.store (0);
}

void VelmoraAudioProcessor::releaseResources() {}

void VelmoraAudioProcessor::updateVoiceCount()
{
    const auto target = targetVoiceCount (voicingParameters);

    while (synth.getNumVoices() != target)
    {
        if (synth.getNumVoices() > target)
            synth.removeVoice (synth.getNumVoices() - 1);
        else
            synth.addVoice (createVoice());
    }
}

void VelmoraAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    juce::ScopedNoDenormals noDenormals;

    // The plug-in makes no MIDI: the host gets its buffer back empty, also of
    // the on-screen keyboard's notes, which are mixed into it below. A host
    // that reads the buffer after the call must not take them for output,
    // and JUCE's plug-in wrappers assert on events left in it.
    const juce::ScopeGuard handBackNoMidi { [&midiMessages] { midiMessages.clear(); } };

    const auto numSamples = buffer.getNumSamples();

    for (auto channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, numSamples);

    auto& midi = withoutSystemMessages (midiMessages);
    keyboardState.processNextMidiBuffer (midi, 0, numSamples, true);

    // Without a play head that reports a position the block stays silent and
    // its MIDI never reaches the voices.
    auto* currentPlayHead = getPlayHead();

    if (currentPlayHead == nullptr)
        return;

    const auto position = currentPlayHead->getPosition();

    if (! position.hasValue())
        return;

    if (const auto bpm = position->getBpm())
        storeHostTempo (*bpm);

    synth.setMonoRetrigger (voicingParameters.monophonic->get() ? 1 : 0);
    updateVoiceCount();

    setLatencySamples (juce::roundToInt (oversampling.getLatencyInSamples()));

    // A host may send a block longer than it announced: render it in pieces
    // that fit the oversampler's buffers.
    if (maximumBlockSize <= 0)
        return;

    // The last piece also takes the events at or past the block's end (and a
    // block of 0 samples is one empty piece), so none is ever dropped: a lost
    // note-off would leave its note sounding.
    int start = 0;

    do
    {
        const int pieceLength = juce::jmin (maximumBlockSize, numSamples - start);
        renderPiece (buffer, midi, start, pieceLength, start + pieceLength >= numSamples);
        start += pieceLength;
    }
    while (start < numSamples);

    // The scopes see the block as a whole, however many pieces it took: a
    // recording completed in it ends the search for a trigger in this block.
    const auto numChannels = getTotalNumOutputChannels();

    if (numChannels >= 1)
        scopeCollectorL.process (buffer.getReadPointer (0), (size_t) numSamples);

    if (numChannels >= 2)
        scopeCollectorR.process (buffer.getReadPointer (1), (size_t) numSamples);
}

juce::MidiBuffer& VelmoraAudioProcessor::withoutSystemMessages (juce::MidiBuffer& midi)
{
    // System messages (SysEx above all) mean nothing to the keyboard or the
    // voices, and making a juce::MidiMessage of a long one allocates: a block
    // that holds any is passed on without them.
    auto isSystemMessage = [] (const juce::MidiMessageMetadata& metadata)
    {
        return metadata.numBytes < 1 || metadata.data[0] >= 0xf0;
    };

    bool any = false;

    for (const auto metadata : midi)
        any = any || isSystemMessage (metadata);

    if (! any)
        return midi;

    channelMidi.clear();

    for (const auto metadata : midi)
        if (! isSystemMessage (metadata))
            channelMidi.addEvent (metadata.data, metadata.numBytes, metadata.samplePosition);

    return channelMidi;
}

void VelmoraAudioProcessor::renderPiece (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi,
                                         int start, int numSamples, bool isLastPiece)
{
    doubledMidi.clear();

    for (const auto metadata : midi)
        if (metadata.samplePosition >= start && (isLastPiece || metadata.samplePosition < start + numSamples))
            doubledMidi.addEvent (metadata.data, metadata.numBytes,
                                  2 * juce::jmin (metadata.samplePosition - start, numSamples));

    // An empty block moves no audio stage, but its MIDI still reaches the voices.
    if (numSamples == 0)
    {
        juce::AudioBuffer<float> none;
        synth.renderNextBlock (none, doubledMidi, 0, 0);
        return;
    }

    const auto numChannels = getTotalNumOutputChannels();

    juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), (size_t) numChannels,
                                        (size_t) start, (size_t) numSamples);
    juce::dsp::ProcessContextReplacing<float> context (block);

    auto upsampled = oversampling.processSamplesUp (context.getInputBlock());

    // On a mono bus the oversampler fills only channel 0; the voices add into
    // both channels, so the other one must not hold stale samples.
    for (auto channel = block.getNumChannels(); channel < upsampled.getNumChannels(); ++channel)
        upsampled.getSingleChannelBlock (channel).clear();

    float* channels[2] = { upsampled.getChannelPointer (0), upsampled.getChannelPointer (1) };
    juce::AudioBuffer<float> view (channels, 2, (int) upsampled.getNumSamples());

    synth.renderNextBlock (view, doubledMidi, 0, view.getNumSamples());

    oversampling.processSamplesDown (context.getOutputBlock());

    outputGain.setGainDecibels (outputParameters.gain->get());
    outputGain.process (context);
}

//==============================================================================
void VelmoraAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::XmlElement xml ("velmoraParameters");

    for (auto* group : getParameterGroups())
        group->writeToXml (xml);

    xml.setAttribute ("unison", unisonDisplayPage.load());
    copyXmlToBinary (xml, destData);
}

void VelmoraAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr)
        return;

    for (auto* group : getParameterGroups())
        group->readFromXml (*xml);

    unisonDisplayPage.store (xml->getIntAttribute ("unison", 0));
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VelmoraAudioProcessor();
}
