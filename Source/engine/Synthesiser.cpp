#include "Synthesiser.h"
#include "VoiceMath.h"

#include <algorithm>

//==============================================================================
SynthesiserSound::SynthesiserSound() = default;

SynthesiserSound::~SynthesiserSound()
{
    // Sounds die only when their last reference goes.
    jassert (getReferenceCount() == 0);
}

//==============================================================================
SynthesiserVoice::SynthesiserVoice() = default;
SynthesiserVoice::~SynthesiserVoice() = default;

bool SynthesiserVoice::isVoiceActive() const
{
    return currentlyPlayingNote >= 0;
}

void SynthesiserVoice::aftertouchChanged (int) {}
void SynthesiserVoice::channelPressureChanged (int) {}

void SynthesiserVoice::setCurrentPlaybackSampleRate (double newRate)
{
    currentSampleRate = newRate;
}

bool SynthesiserVoice::isPlayingChannel (int midiChannel) const
{
    return currentPlayingMidiChannel == midiChannel;
}

void SynthesiserVoice::clearCurrentNote()
{
    currentlyPlayingNote = -1;
    currentlyPlayingSound = nullptr;
    currentPlayingMidiChannel = 0;
}

bool SynthesiserVoice::wasStartedBefore (const SynthesiserVoice& other) const noexcept
{
    return noteOnTime < other.noteOnTime;
}

bool SynthesiserVoice::isPlayingButReleased() const noexcept
{
    return isVoiceActive() && ! (keyIsDown || sustainPedalDown || sostenutoPedalDown);
}

void SynthesiserVoice::renderNextBlock (juce::AudioBuffer<double>& outputBuffer, int startSample, int numSamples)
{
    const int numChannels = outputBuffer.getNumChannels();
    double* const* output = outputBuffer.getArrayOfWritePointers(); // also marks the buffer as not clear

    tempBuffer.setSize (numChannels, numSamples, false, false, true);

    for (int ch = 0; ch < numChannels; ++ch)
    {
        const double* source = output[ch] + startSample;
        float* dest = tempBuffer.getWritePointer (ch);

        for (int i = 0; i < numSamples; ++i)
            dest[i] = static_cast<float> (source[i]);
    }

    renderNextBlock (tempBuffer, 0, numSamples);

    for (int ch = 0; ch < numChannels; ++ch)
    {
        const float* source = tempBuffer.getReadPointer (ch);
        double* dest = output[ch] + startSample;

        for (int i = 0; i < numSamples; ++i)
            dest[i] = static_cast<double> (source[i]);
    }
}

//==============================================================================
Synthesiser::Synthesiser()
{
    std::fill (std::begin (lastPitchWheelValues), std::end (lastPitchWheelValues), 8192);
    std::fill (std::begin (lastControllerNumbers), std::end (lastControllerNumbers), 0);
    std::fill (std::begin (lastControllerValues), std::end (lastControllerValues), 0);

    // Reserved once, so a note event never allocates on the audio thread.
    heldNotes.reserve (static_cast<size_t> (heldNoteCapacity));
}

Synthesiser::~Synthesiser()
{
    heldNotes.clear();
    heldNotes.shrink_to_fit();
    usableVoicesToSteal.clear();
    sustainPedalsDown.clear();
    sounds.clear();       // released from the last to the first
    voices.clear (true);  // deleted from the last to the first
}

//==============================================================================
void Synthesiser::clearVoices()
{
    const juce::ScopedLock sl (lock);
    voices.clear (true);
}

SynthesiserVoice* Synthesiser::getVoice (int index) const
{
    const juce::ScopedLock sl (lock);
    return voices[index];
}

SynthesiserVoice* Synthesiser::addVoice (SynthesiserVoice* newVoice)
{
    SynthesiserVoice* voice = nullptr;

    {
        const juce::ScopedLock sl (lock);
        newVoice->setCurrentPlaybackSampleRate (sampleRate);
        voice = voices.add (newVoice);
    }

    {
        // Room for every voice, so stealing never has to grow the list.
        const juce::ScopedLock sl (stealLock);
        usableVoicesToSteal.ensureStorageAllocated (getNumVoices() + 1);
    }

    return voice;
}

void Synthesiser::removeVoice (int index)
{
    const juce::ScopedLock sl (lock);
    voices.remove (index, true);
}

void Synthesiser::clearSounds()
{
    const juce::ScopedLock sl (lock);
    sounds.clear();
}

SynthesiserSound* Synthesiser::addSound (const SynthesiserSound::Ptr& newSound)
{
    const juce::ScopedLock sl (lock);
    return sounds.add (newSound);
}

void Synthesiser::removeSound (int index)
{
    const juce::ScopedLock sl (lock);
    sounds.remove (index);
}

void Synthesiser::setMinimumRenderingSubdivisionSize (int numSamples, bool shouldBeStrict) noexcept
{
    jassert (numSamples > 0); // it wouldn't make much sense for this to be less than 1
    minimumSubBlockSize = numSamples;
    subBlockSubdivisionIsStrict = shouldBeStrict;
}

void Synthesiser::setCurrentPlaybackSampleRate (double newRate)
{
    if (velmoraApproximatelyEqual (sampleRate, newRate))
        return;

    const juce::ScopedLock sl (lock);
    allNotesOff (0, false);
    sampleRate = newRate;

    for (auto* voice : voices)
        voice->setCurrentPlaybackSampleRate (newRate);
}

void Synthesiser::resetHeldNotes()
{
    const juce::ScopedLock sl (lock);
    heldNotes.clear(); // keeps the reserved storage
    numberOfPressedKeys = 0;
}

//==============================================================================
template <typename FloatType>
void Synthesiser::processNextBlock (juce::AudioBuffer<FloatType>& outputAudio, const juce::MidiBuffer& midiData,
                                    int startSample, int numSamples)
{
    // The rate must be set before rendering.
    jassert (sampleRate != 0);

    const bool hasChannels = outputAudio.getNumChannels() > 0;
    auto render = [&] (int start, int num)
    {
        if (hasChannels)
            renderVoices (outputAudio, start, num);
    };

    auto event = midiData.findNextSamplePosition (startSample);
    const auto end = midiData.cend();
    bool firstEvent = true;

    // System messages (SysEx above all) play no part here, and making a
    // juce::MidiMessage of a long one allocates: they are skipped before one
    // is made.
    auto handleEvent = [this] (const juce::MidiMessageMetadata& metadata)
    {
        if (metadata.numBytes > 0 && metadata.data[0] < 0xf0)
            handleMidiEvent (metadata.getMessage());
    };

    const juce::ScopedLock sl (lock);

    while (numSamples > 0)
    {
        if (event == end)
        {
            render (startSample, numSamples);
            return;
        }

        const auto metadata = *event;
        const int samplesToNextEvent = metadata.samplePosition - startSample;

        if (samplesToNextEvent >= numSamples)
        {
            render (startSample, numSamples);
            handleEvent (metadata);
            ++event; // handled: the tail loop below must not see it again
            break;
        }

        const int threshold = (firstEvent && ! subBlockSubdivisionIsStrict) ? 1 : minimumSubBlockSize;

        if (samplesToNextEvent < threshold)
        {
            handleEvent (metadata);
            ++event;
            continue;
        }

        firstEvent = false;
        render (startSample, samplesToNextEvent);
        handleEvent (metadata);
        ++event;
        startSample += samplesToNextEvent;
        numSamples -= samplesToNextEvent;
    }

    for (; event != end; ++event)
        handleEvent (*event);
}

void Synthesiser::renderNextBlock (juce::AudioBuffer<float>& outputAudio, const juce::MidiBuffer& inputMidi,
                                   int startSample, int numSamples)
{
    processNextBlock (outputAudio, inputMidi, startSample, numSamples);
}

void Synthesiser::renderNextBlock (juce::AudioBuffer<double>& outputAudio, const juce::MidiBuffer& inputMidi,
                                   int startSample, int numSamples)
{
    processNextBlock (outputAudio, inputMidi, startSample, numSamples);
}

void Synthesiser::renderVoices (juce::AudioBuffer<float>& outputAudio, int startSample, int numSamples)
{
    for (auto* voice : voices)
        voice->renderNextBlock (outputAudio, startSample, numSamples);
}

void Synthesiser::renderVoices (juce::AudioBuffer<double>& outputAudio, int startSample, int numSamples)
{
    for (auto* voice : voices)
        voice->renderNextBlock (outputAudio, startSample, numSamples);
}

//==============================================================================
void Synthesiser::handleMidiEvent (const juce::MidiMessage& m)
{
    const auto* data = m.getRawData();
    const int size = m.getRawDataSize();

    if (size < 1)
        return;

    const int status = data[0];

    if (status < 0x80 || status >= 0xF0) // system messages (and anything without a status byte)
        return;

    const int channel = (status & 0x0F) + 1;
    const int data1 = size > 1 ? data[1] : 0;
    const int data2 = size > 2 ? data[2] : 0;

    switch (status & 0xF0)
    {
        case 0x90:
            if (data2 != 0)
            {
                ++numberOfPressedKeys;
                addHeldNote ({ channel, data1, static_cast<std::uint8_t> (data2) });
                noteOn (channel, data1, static_cast<float> (data2) * (1.0f / 127.0f));
                previousNote = data1;
                break;
            }
            [[fallthrough]]; // a note-on with velocity 0 is a note-off

        case 0x80:
            releaseHeldNote (data1);
            noteOff (channel, data1, static_cast<float> (data2) * (1.0f / 127.0f), true);
            numberOfPressedKeys = std::max (0, numberOfPressedKeys - 1);
            break;

        case 0xB0:
            if (data1 == 123 || data1 == 120)
            {
                // All notes off / all sound off: no key can be assumed held any more.
                allNotesOff (channel, true);
                heldNotes.clear();
                numberOfPressedKeys = 0;
            }
            else
            {
                lastControllerNumbers[channel - 1] = data1;
                lastControllerValues[channel - 1] = data2;
                handleController (channel, data1, data2);
            }
            break;

        case 0xA0: handleAftertouch (channel, data1, data2); break;
        case 0xC0: handleProgramChange (channel, data1); break;
        case 0xD0: handleChannelPressure (channel, data1); break;

        case 0xE0:
        {
            const int wheel = data2 * 128 + data1;
            lastPitchWheelValues[channel - 1] = wheel;
            handlePitchWheel (channel, wheel);
            break;
        }

        default:
            break;
    }
}

void Synthesiser::addHeldNote (const HeldNote& note)
{
    if (heldNotes.size() >= static_cast<size_t> (heldNoteCapacity))
        heldNotes.erase (heldNotes.begin()); // drop the oldest; never grows past the reserve

    heldNotes.push_back (note);
}

void Synthesiser::releaseHeldNote (int noteNumber)
{
    // Channels are not compared: a release of the note on any channel clears it.
    for (size_t i = 0; i < heldNotes.size(); ++i)
    {
        if (heldNotes[i].noteNumber != noteNumber)
            continue;

        if (heldNotes.back().noteNumber == noteNumber)
        {
            heldNotes.pop_back();

            // Monophonic playing: the newest key still held sounds again.
            if (! heldNotes.empty() && monoRetrigger.load (std::memory_order_relaxed) == 1)
            {
                const auto newest = heldNotes.back();
                noteOn (newest.channel, newest.noteNumber, newest.getFloatVelocity());
            }
        }
        else
        {
            heldNotes.erase (heldNotes.begin() + static_cast<std::ptrdiff_t> (i));
        }
        // The entry that moved into place i is not examined in this walk.
    }
}

//==============================================================================
void Synthesiser::noteOn (int midiChannel, int midiNoteNumber, float velocity)
{
    const juce::ScopedLock sl (lock);

    for (auto* sound : sounds)
    {
        if (sound->appliesToNote (midiNoteNumber) && sound->appliesToChannel (midiChannel))
        {
            // The same note on the same channel never sounds twice: end the old one first.
            for (auto* voice : voices)
                if (voice->getCurrentlyPlayingNote() == midiNoteNumber && voice->isPlayingChannel (midiChannel))
                    stopVoice (voice, 1.0f, true);

            startVoice (findFreeVoice (sound, midiChannel, midiNoteNumber, shouldStealNotes),
                        sound, midiChannel, midiNoteNumber, velocity);
        }
    }
}

void Synthesiser::startVoice (SynthesiserVoice* voice, SynthesiserSound* sound,
                              int midiChannel, int midiNoteNumber, float velocity)
{
    if (voice == nullptr || sound == nullptr)
        return;

    if (voice->currentlyPlayingSound != nullptr)
        voice->stopNote (0.0f, false);

    voice->currentlyPlayingNote = midiNoteNumber;
    voice->currentPlayingMidiChannel = midiChannel;
    voice->noteOnTime = ++lastNoteOnCounter;

    if (voice->currentlyPlayingSound != sound)
        voice->currentlyPlayingSound = sound;

    voice->keyIsDown = true;
    voice->sostenutoPedalDown = false;
    voice->sustainPedalDown = sustainPedalsDown[midiChannel];

    // The channel memories exist for channels 1 to 16 only.
    const bool validChannel = juce::isPositiveAndBelow (midiChannel - 1, 16);
    jassert (validChannel);
    const int index = validChannel ? midiChannel - 1 : 0;

    voice->startNote (midiNoteNumber,
                      velocity,
                      sound,
                      validChannel ? lastPitchWheelValues[index] : 8192,
                      validChannel ? lastControllerNumbers[index] : 0,
                      validChannel ? lastControllerValues[index] : 0,
                      numberOfPressedKeys,
                      previousNote);
}

void Synthesiser::stopVoice (SynthesiserVoice* voice, float velocity, bool allowTailOff)
{
    jassert (voice != nullptr);

    voice->stopNote (velocity, allowTailOff);

    // A voice stopped without tail-off must have ended its note by now.
    jassert (allowTailOff || (voice->getCurrentlyPlayingNote() < 0 && voice->currentlyPlayingSound == nullptr));
}

void Synthesiser::noteOff (int midiChannel, int midiNoteNumber, float velocity, bool allowTailOff)
{
    const juce::ScopedLock sl (lock);

    for (auto* voice : voices)
    {
        if (voice->getCurrentlyPlayingNote() == midiNoteNumber && voice->isPlayingChannel (midiChannel))
        {
            if (auto sound = voice->getCurrentlyPlayingSound())
            {
                if (sound->appliesToNote (midiNoteNumber) && sound->appliesToChannel (midiChannel))
                {
                    // A held key's pedal flag normally mirrors its channel's pedal, but
                    // all-notes-off clears every channel's pedal and leaves the voices'
                    // flags as they are, so valid MIDI (pedal down, key down, all notes
                    // off on any channel, key up) reaches here with the two apart. The
                    // voice's own flag decides, so such a key stays held until its
                    // channel's pedal goes up; nothing to check here.
                    voice->keyIsDown = false;

                    if (! (voice->sustainPedalDown || voice->sostenutoPedalDown))
                        stopVoice (voice, velocity, allowTailOff);
                }
            }
        }
    }
}

void Synthesiser::allNotesOff (int midiChannel, bool allowTailOff)
{
    const juce::ScopedLock sl (lock);

    for (auto* voice : voices)
        if (midiChannel <= 0 || voice->isPlayingChannel (midiChannel))
            voice->stopNote (1.0f, allowTailOff);

    sustainPedalsDown.clear();
}

void Synthesiser::handlePitchWheel (int midiChannel, int wheelValue)
{
    const juce::ScopedLock sl (lock);

    for (auto* voice : voices)
        if (midiChannel <= 0 || voice->isPlayingChannel (midiChannel))
            voice->pitchWheelMoved (wheelValue);
}

void Synthesiser::handleController (int midiChannel, int controllerNumber, int controllerValue)
{
    switch (controllerNumber)
    {
        case 0x40: handleSustainPedal   (midiChannel, controllerValue >= 64); break;
        case 0x42: handleSostenutoPedal (midiChannel, controllerValue >= 64); break;
        case 0x43: handleSoftPedal      (midiChannel, controllerValue >= 64); break;
        default: break;
    }

    const juce::ScopedLock sl (lock);

    for (auto* voice : voices)
        if (midiChannel <= 0 || voice->isPlayingChannel (midiChannel))
            voice->controllerMoved (controllerNumber, controllerValue);
}

void Synthesiser::handleAftertouch (int midiChannel, int midiNoteNumber, int aftertouchValue)
{
    const juce::ScopedLock sl (lock);

    for (auto* voice : voices)
        if (voice->getCurrentlyPlayingNote() == midiNoteNumber
              && (midiChannel <= 0 || voice->isPlayingChannel (midiChannel)))
            voice->aftertouchChanged (aftertouchValue);
}

void Synthesiser::handleChannelPressure (int midiChannel, int channelPressureValue)
{
    const juce::ScopedLock sl (lock);

    for (auto* voice : voices)
        if (midiChannel <= 0 || voice->isPlayingChannel (midiChannel))
            voice->channelPressureChanged (channelPressureValue);
}

void Synthesiser::handleSustainPedal (int midiChannel, bool isDown)
{
    jassert (midiChannel > 0 && midiChannel <= 16);
    const juce::ScopedLock sl (lock);

    if (isDown)
    {
        sustainPedalsDown.setBit (midiChannel);

        for (auto* voice : voices)
            if (voice->isPlayingChannel (midiChannel) && voice->keyIsDown)
                voice->sustainPedalDown = true;
    }
    else
    {
        for (auto* voice : voices)
        {
            if (voice->isPlayingChannel (midiChannel))
            {
                voice->sustainPedalDown = false;

                if (! (voice->keyIsDown || voice->sostenutoPedalDown))
                    stopVoice (voice, 1.0f, true);
            }
        }

        sustainPedalsDown.clearBit (midiChannel);
    }
}

void Synthesiser::handleSostenutoPedal (int midiChannel, bool isDown)
{
    jassert (midiChannel > 0 && midiChannel <= 16);
    const juce::ScopedLock sl (lock);

    for (auto* voice : voices)
    {
        if (voice->isPlayingChannel (midiChannel))
        {
            if (isDown)
                voice->sostenutoPedalDown = true;
            else if (voice->sostenutoPedalDown)
                stopVoice (voice, 1.0f, true);
        }
    }
}

void Synthesiser::handleSoftPedal (int midiChannel, bool /*isDown*/)
{
    juce::ignoreUnused (midiChannel);
    jassert (midiChannel > 0 && midiChannel <= 16);
}

void Synthesiser::handleProgramChange (int midiChannel, int /*programNumber*/)
{
    juce::ignoreUnused (midiChannel);
    jassert (midiChannel > 0 && midiChannel <= 16);
}

//==============================================================================
SynthesiserVoice* Synthesiser::findFreeVoice (SynthesiserSound* soundToPlay, int midiChannel,
                                              int midiNoteNumber, bool stealIfNoneAvailable) const
{
    const juce::ScopedLock sl (lock);

    for (auto* voice : voices)
        if (! voice->isVoiceActive() && voice->canPlaySound (soundToPlay))
            return voice;

    if (stealIfNoneAvailable)
        return findVoiceToSteal (soundToPlay, midiChannel, midiNoteNumber);

    return nullptr;
}

SynthesiserVoice* Synthesiser::findVoiceToSteal (SynthesiserSound* soundToPlay, int /*midiChannel*/,
                                                 int midiNoteNumber) const
{
    // Stealing prefers, in this order: the voice already playing this note,
    // then released voices, then voices held only by a pedal, then any voice,
    // always oldest first and sparing the lowest and highest held notes; only
    // then the highest held note, and last the lowest.

    jassert (! voices.isEmpty());

    const juce::ScopedLock sl (stealLock);

    usableVoicesToSteal.clearQuick(); // keeps the storage reserved by addVoice

    SynthesiserVoice* low = nullptr;
    SynthesiserVoice* top = nullptr;

    for (auto* voice : voices)
    {
        if (! voice->canPlaySound (soundToPlay))
            continue;

        jassert (voice->isVoiceActive()); // a free voice would have been found already

        // Keep the list in age order, oldest first (a voice of equal age goes after).
        int insertAt = usableVoicesToSteal.size();

        for (int i = 0; i < usableVoicesToSteal.size(); ++i)
        {
            if (voice->wasStartedBefore (*usableVoicesToSteal.getUnchecked (i)))
            {
                insertAt = i;
                break;
            }
        }

        usableVoicesToSteal.insert (insertAt, voice);

        if (! voice->isPlayingButReleased()) // released notes are not protected
        {
            const int note = voice->getCurrentlyPlayingNote();

            if (low == nullptr || note < low->getCurrentlyPlayingNote())
                low = voice;

            if (top == nullptr || note > top->getCurrentlyPlayingNote())
                top = voice;
        }
    }

    // A single protected voice (or only one note number held) is protected once.
    if (top == low)
        top = nullptr;

    for (auto* voice : usableVoicesToSteal)
        if (voice->getCurrentlyPlayingNote() == midiNoteNumber)
            return voice;

    for (auto* voice : usableVoicesToSteal)
        if (voice != low && voice != top && voice->isPlayingButReleased())
            return voice;

    for (auto* voice : usableVoicesToSteal)
        if (voice != low && voice != top && ! voice->keyIsDown)
            return voice;

    for (auto* voice : usableVoicesToSteal)
        if (voice != low && voice != top)
            return voice;

    // Only protected voices are left: the bass note is kept longest.
    jassert (low != nullptr);

    return top != nullptr ? top : low;
}
