#pragma once

#include "PluginProcessor.h"
#include "Sound.h"
#include "Voice.h"
#include "VoiceMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace VoiceTest
{
    // The voice runs at twice the host rate; 88.2 kHz is a 44.1 kHz host.
    constexpr double voiceRate = 88200.0;

    inline void set (juce::AudioParameterFloat* p, float value)   { *p = value; }
    inline void set (juce::AudioParameterBool* p, bool value)     { *p = value; }
    inline void set (juce::AudioParameterInt* p, int value)       { *p = value; }
    inline void set (juce::AudioParameterChoice* p, int index)    { *p = index; }

    inline std::unique_ptr<Voice> makeVoice (VelmoraAudioProcessor& p, double rate = voiceRate)
    {
        auto voice = std::make_unique<Voice> (p.oscillator1Parameters, p.oscillator2Parameters, p.oscillator3Parameters,
                                              p.oscillator4Parameters, p.driveParameters, p.filterParameters,
                                              p.envelope1Parameters, p.envelope2Parameters,
                                              p.lfo1Parameters, p.lfo2Parameters, p.glideParameters,
                                              p.voicingParameters, p.unisonParameters, p.pitchwheelParameters,
                                              p.velocityParameters, p.aftertouchParameters,
                                              p.controller1Parameters, p.controller2Parameters);
        voice->setCurrentPlaybackSampleRate (rate);
        voice->setFixedUnisonSeed (20240611u);
        return voice;
    }

    inline SynthesiserSound::Ptr makeSound()
    {
        juce::BigInteger notes, channels;
        notes.setRange (0, 128, true);
        channels.setRange (1, 16, true);
        return new Sound (notes, channels);
    }

    struct Rendered
    {
        std::vector<float> left, right;
    };

    // Renders numSamples samples in calls of blockSize into a cleared buffer.
    inline Rendered render (Voice& voice, int numSamples, int blockSize = 512)
    {
        juce::AudioBuffer<float> buffer (2, std::max (numSamples, 1));
        buffer.clear();

        for (int start = 0; start < numSamples; start += blockSize)
            voice.renderNextBlock (buffer, start, std::min (blockSize, numSamples - start));

        Rendered out;
        out.left.assign (buffer.getReadPointer (0), buffer.getReadPointer (0) + numSamples);
        out.right.assign (buffer.getReadPointer (1), buffer.getReadPointer (1) + numSamples);
        return out;
    }

    // Frequency of a signal from the distance between its first and last
    // rising zero crossing.
    inline double measureFrequency (const std::vector<float>& x, double rate, int from = 0)
    {
        int first = -1, last = -1, count = 0;

        for (int i = std::max (from, 1); i < (int) x.size(); ++i)
        {
            if (x[(size_t) i - 1] <= 0.0f && x[(size_t) i] > 0.0f)
            {
                if (first < 0)
                    first = i;

                last = i;
                ++count;
            }
        }

        if (count < 2)
            return 0.0;

        return (count - 1) * rate / (last - first);
    }

    // The patch that makes envelope 1's source value visible: oscillator 1 is
    // a square far below the audio range (note 0, transpose -64), so on a
    // fresh or ended voice it stays at +1 for about 2.4 s; level and pan 0.5
    // put 0.25 of it on each side, the filter is off and the drive neutral.
    // Each channel is then 0.25 x envelope 1's source value.
    inline void applyProbePatch (VelmoraAudioProcessor& p)
    {
        auto& osc = p.oscillator1Parameters;
        set (osc.power, true);
        set (osc.waveform, 3);
        set (osc.transpose, -64.0f);
        set (osc.phase, 0.0f);
        set (osc.waveshaper, 0);
        set (osc.level, 0.5f);
        set (osc.pan, 0.5f);
        set (p.unisonParameters.oscillator1Voices, 1);
        set (p.unisonParameters.oscillator1Randomize, 0.0f);
        set (p.filterParameters.power, false);
        set (p.driveParameters.gain, 0.0f);
        set (p.envelope1Parameters.sensitivity, 0.0f);
    }

    // The velocity ramp a first note makes: the envelope source scales by
    // (level - delta), delta starting at the full level and shrinking by 0.99
    // per sample until it is 0.005 or less.
    inline std::vector<float> velocityScaling (float startDelta, float level, int numSamples)
    {
        std::vector<float> scale ((size_t) numSamples);
        float delta = startDelta;

        for (auto& s : scale)
        {
            delta = delta * 0.99f;
            s = level - delta;

            if (std::abs (delta) <= 0.005f)
                delta = 0.0f;
        }

        return scale;
    }

    //==============================================================================
    // A processor for its parameter groups, and one voice driven directly.
    class VoiceFixture : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            VelmoraAudioProcessor::resetHostTempo();
        }

        void TearDown() override
        {
            VelmoraAudioProcessor::resetHostTempo();
        }

        Voice& build (double rate = voiceRate)
        {
            voice = makeVoice (processor, rate);
            return *voice;
        }

        void start (int note, float velocity = 1.0f, int wheel = 8192, int ccNumber = 0, int ccValue = 0,
                    int pressedKeys = 1, int previousNote = -1)
        {
            voice->startNote (note, velocity, sound.get(), wheel, ccNumber, ccValue, pressedKeys, previousNote);
        }

        // Plays and ends one short note (release 0) so that the next note
        // starts from the full velocity level, without the first note's ramp,
        // and from phase 0.
        void primeVelocityLevel (int note = 0)
        {
            start (note);
            render (*voice, 8);
            voice->stopNote (0.0f, true);
            render (*voice, 8);
        }

        VelmoraAudioProcessor processor;
        SynthesiserSound::Ptr sound = makeSound();
        std::unique_ptr<Voice> voice;
    };

    class ProbeFixture : public VoiceFixture
    {
    protected:
        void SetUp() override
        {
            VoiceFixture::SetUp();
            applyProbePatch (processor);
        }

        // Envelope 1's source value per sample, as the probe shows it.
        static std::vector<float> sourceValues (const Rendered& r)
        {
            std::vector<float> values (r.left.size());

            for (size_t i = 0; i < values.size(); ++i)
                values[i] = r.left[i] / 0.25f;

            return values;
        }
    };
}
