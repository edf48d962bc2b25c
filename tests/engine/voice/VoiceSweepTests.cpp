/*
 * Stress tests for one voice on a patch where every oscillator, unison layer, envelope, LFO, glide
 * and modulation route is active. playOnce drives a fresh voice through a fixed sequence of a held
 * note, a takeover note and a release, and reports whether every sample was finite and how large
 * the largest one was. The sweep test puts each parameter at its minimum, maximum and default in
 * turn; the singular-settings test applies named edge settings, some at other rates; the glide
 * test repeats a large downward glide under 300 unison seeds. TearDown resets the host tempo,
 * Random15 and the shared sample-and-hold value, which are shared across voices and would
 * otherwise carry over between tests.
 */
#include "VoiceTestSupport.h"

#include "Random15.h"

#include <functional>

using namespace VoiceTest;

namespace
{
    // Everything that can sound or modulate is on, so that every parameter
    // has something to act on.
    void applyBusyPatch (VelmoraAudioProcessor& p, bool filterOn)
    {
        // Both pointers are cast to the common base so the braced list has a single element type.
        for (auto* osc : { static_cast<ToneOscillatorParameters*> (&p.oscillator1Parameters),
                           static_cast<ToneOscillatorParameters*> (&p.oscillator2Parameters) })
        {
            set (osc->power, true);
            set (osc->waveshaper, 1);
            set (osc->modulation, 0.3f);
        }

        set (p.oscillator1Parameters.modulator, 1);
        set (p.oscillator2Parameters.modulator, 4);
        set (p.oscillator3Parameters.power, true);
        set (p.oscillator4Parameters.power, true);

        auto& unison = p.unisonParameters;

        // Three voices per oscillator; only oscillators 1 to 3 get randomize, so oscillator 4's
        // layers are handled without it.
        for (auto* voices : { unison.oscillator1Voices, unison.oscillator2Voices, unison.oscillator3Voices, unison.oscillator4Voices })
            set (voices, 3);

        for (auto* randomize : { unison.oscillator1Randomize, unison.oscillator2Randomize, unison.oscillator3Randomize })
            set (randomize, 0.5f);

        set (p.envelope2Parameters.power, true);
        set (p.lfo1Parameters.power, true);
        set (p.lfo2Parameters.power, true);
        set (p.lfo2Parameters.waveform, 5);
        set (p.lfo1Parameters.fadeIn, 20.0f);
        set (p.glideParameters.time, 5.0f);

        // A little of every source on every destination.
        const ModulationDepths* sources[] = { &p.velocityParameters, &p.aftertouchParameters, &p.controller1Parameters,
                                              &p.controller2Parameters, &p.envelope1Parameters, &p.envelope2Parameters,
                                              &p.lfo1Parameters, &p.lfo2Parameters };

        // getDepth returns null where a source has no depth for a destination, and those are
        // skipped; every third destination (d = 0, 3, 6, ...) gets 17 and the rest get -9, so
        // positive and negative depths meet on shared targets.
        for (auto* source : sources)
            for (int d = 0; d < ModulationDestination::count; ++d)
                if (auto* depth = source->getDepth (d))
                    set (depth, (d % 3 == 0) ? 17.0f : -9.0f);

        set (p.filterParameters.power, filterOn);
        set (p.driveParameters.backward, true);
    }

    // Accumulated over every checked sample of both channels.
    struct SweepResult
    {
        // Stays true only while every sample seen so far is finite.
        bool finite = true;
        // Largest absolute sample value seen.
        float peak = 0.0f;
    };

    // One voice, one note with a held part, a release and a second note that
    // takes the voice over; every sample checked.
    SweepResult playOnce (VelmoraAudioProcessor& p, SynthesiserSound* sound, double rate = voiceRate)
    {
        auto voice = makeVoice (p, rate);
        SweepResult result;
        juce::AudioBuffer<float> buffer (2, 64);

        // Each block clears the buffer first, because renderNextBlock adds to it; every checked
        // value is then this voice's own output.
        auto run = [&] (int blocks)
        {
            for (int b = 0; b < blocks; ++b)
            {
                buffer.clear();
                voice->renderNextBlock (buffer, 0, 64);

                for (int c = 0; c < 2; ++c)
                {
                    for (int i = 0; i < 64; ++i)
                    {
                        const float s = buffer.getSample (c, i);
                        result.finite = result.finite && std::isfinite (s);
                        result.peak = std::max (result.peak, std::abs (s));
                    }
                }
            }
        };

        // Channel pressure is set before the first note so that note starts with aftertouch
        // already present.
        voice->channelPressureChanged (90);
        // Note 127 at full velocity, wheel at its top (16383), controller 1 at 127, one key held,
        // no previous note.
        voice->startNote (127, 1.0f, sound, 16383, 1, 127, 1, -1);
        run (4);
        voice->controllerMoved (1, 20);
        voice->pitchWheelMoved (0);
        // A hard stop with no tail-off, then note 0 at velocity 0.3, wheel at its bottom,
        // controller 1 at 0, two keys held and 127 as the previous note, so the voice is taken
        // over by a note 127 semitones lower.
        voice->stopNote (0.0f, false);
        voice->startNote (0, 0.3f, sound, 0, 1, 0, 2, 127);
        run (3);
        // With tail-off this time; the last two blocks render the release. In all, 9 blocks of 64
        // samples, 576 per channel.
        voice->stopNote (0.0f, true);
        run (2);
        return result;
    }

    class SweepTest : public ::testing::Test
    {
    protected:
        void TearDown() override
        {
            VelmoraAudioProcessor::resetHostTempo();
            Random15::reset();
            Waveforms::setSharedSampleAndHold (0.0f);
        }

        // One sound shared by every voice a test makes.
        SynthesiserSound::Ptr sound = makeSound();
    };
}

//==============================================================================
// Every parameter at its minimum, maximum and default, on a patch where all
// of the voice is busy. The output stays finite; while the clippers come
// last (filter off, or drive after the filter) each side of a voice stays
// within 2, the sum of two clipped pairs.
TEST_F (SweepTest, EveryParameterAtItsEndsRendersFiniteBoundedSamples)
{
    for (bool filterOn : { false, true })
    {
        VelmoraAudioProcessor processor;
        applyBusyPatch (processor, filterOn);

        for (auto* parameter : processor.getParameters())
        {
            // Saved here and restored after the three settings, so the next parameter is swept
            // against the busy patch and not against this one's default.
            const float base = parameter->getValue();

            for (float normalised : { 0.0f, 1.0f, parameter->getDefaultValue() })
            {
                parameter->setValueNotifyingHost (normalised);
                const auto result = playOnce (processor, sound.get());

                // Read after the change, because the swept parameter may itself be filter power or
                // the drive order.
                const bool clippersLast = ! processor.filterParameters.power->get()
                                           || processor.driveParameters.backward->get();

                ASSERT_TRUE (result.finite) << parameter->getName (100) << " at " << normalised
                                            << (filterOn ? " (filter on)" : " (filter off)");

                // Only the finiteness check applies when the filter comes after the clippers.
                if (clippersLast)
                {
                    ASSERT_LE (result.peak, 2.0f) << parameter->getName (100) << " at " << normalised;
                }
            }

            parameter->setValueNotifyingHost (base);
        }
    }
}

//==============================================================================
// The settings at which the plain formulas divide by zero or run away.
TEST_F (SweepTest, SingularSettingsRenderFiniteBoundedSamples)
{
    struct Setting
    {
        const char* name;
        std::function<void (VelmoraAudioProcessor&)> apply;
        // Only the two settings that need a different rate pass one; the rest render at 88.2 kHz.
        double rate = voiceRate;
    };

    const std::vector<Setting> settings = {
        { "Basic at shape 1", [] (auto& p) { set (p.oscillator1Parameters.shape, 1.0f); } },
        { "Basic at shape 0", [] (auto& p) { set (p.oscillator1Parameters.shape, 0.0f); } },
        { "Pulsewidth at shape 1", [] (auto& p) { set (p.oscillator1Parameters.waveshaper, 3);
                                                  set (p.oscillator1Parameters.shape, 1.0f); } },
        { "Pulsewidth at shape 0", [] (auto& p) { set (p.oscillator1Parameters.waveshaper, 3);
                                                  set (p.oscillator1Parameters.shape, 0.0f); } },
        { "LFO widths 1", [] (auto& p) { set (p.lfo1Parameters.pulsewidth, 1.0f);
                                         set (p.lfo2Parameters.pulsewidth, 1.0f); } },
        { "LFO widths 0", [] (auto& p) { set (p.lfo1Parameters.pulsewidth, 0.0f);
                                         set (p.lfo2Parameters.pulsewidth, 0.0f); } },
        { "random slew faster than a sample", [] (auto& p) { set (p.lfo2Parameters.pulsewidth, 0.01f);
                                                              set (p.lfo2Parameters.frequency, 100.0f);
                                                              set (p.lfo2Parameters.synchronize, false); } },
        { "glide overshooting", [] (auto& p) { set (p.glideParameters.time, 0.055f); } },
        { "glide step of 2 or more", [] (auto& p) { set (p.glideParameters.time, 0.055f); }, 22050.0 },
        { "fade-in 0, synchronised", [] (auto& p) { set (p.lfo1Parameters.fadeIn, 0.0f);
                                                     set (p.lfo1Parameters.synchronize, true); } },
        { "extreme tempo at a low rate", [] (auto& p) { VelmoraAudioProcessor::storeHostTempo (100000.0);
                                                         set (p.lfo1Parameters.synchronize, true);
                                                         // At 16 kHz with a very high stored tempo and the
                                                         // fastest synchronized frequency.
                                                         set (p.lfo1Parameters.frequency, 100.0f); }, 16000.0 },
        { "everything transposed up", [] (auto& p) { set (p.voicingParameters.transpose, 64.0f);
                                                      set (p.oscillator1Parameters.transpose, 64.0f);
                                                      set (p.pitchwheelParameters.pbMinus, 64.0f); } },
        { "sixteen voices everywhere", [] (auto& p) {
              for (auto* v : { p.unisonParameters.oscillator1Voices, p.unisonParameters.oscillator2Voices,
                               p.unisonParameters.oscillator3Voices, p.unisonParameters.oscillator4Voices })
                  set (v, 16); } }
    };

    for (const auto& setting : settings)
    {
        // Each setting runs with oscillator 2 under shaper 1 and under shaper 3 ("Pulsewidth").
        for (int waveshaper : { 1, 3 })
        {
            VelmoraAudioProcessor processor;
            applyBusyPatch (processor, false);
            set (processor.oscillator2Parameters.waveshaper, waveshaper);
            setting.apply (processor);

            const auto result = playOnce (processor, sound.get(), setting.rate);
            EXPECT_TRUE (result.finite) << setting.name;
            EXPECT_LE (result.peak, 2.0f) << setting.name;
            // Needed because one setting stores a host tempo, which is static state and would
            // carry into the next setting.
            VelmoraAudioProcessor::resetHostTempo();
        }
    }
}

//==============================================================================
// A glide whose step overshoots (a step fraction between 1 and 2, here 0.055 ms
// at 88.2 kHz) swings the increment below 0 after a large fall in pitch, so
// unison phases can run below 0 for a few samples. Every shaper has to take
// such positions, "Pulsewidth" at shape 0 included.
TEST_F (SweepTest, OvershootingGlideKeepsEveryShaperFinite)
{
    // Shapers 1, 2 and 3, each with a new processor, so no setting leaks from one shaper's run
    // into the next.
    for (int shaper : { 1, 2, 3 })
    {
        VelmoraAudioProcessor processor;
        auto& osc = processor.oscillator1Parameters;
        set (osc.waveform, 0);
        set (osc.waveshaper, shaper);
        set (osc.shape, 0.0f);
        // Sixteen fully randomized unison layers make it more likely that some phase runs below 0.
        set (processor.unisonParameters.oscillator1Voices, 16);
        set (processor.unisonParameters.oscillator1Randomize, 1.0f);
        set (processor.glideParameters.time, 0.055f);
        // Checks that the parameter's range and rounding keep the stored time at 0.05 or above, as
        // the overshoot case needs.
        ASSERT_GE (processor.glideParameters.time->get(), 0.05f);

        auto voice = makeVoice (processor);
        juce::AudioBuffer<float> buffer (2, 32);
        bool finite = true;

        // Only the first numSamples samples of the 32-sample buffer are rendered and checked.
        auto run = [&] (int numSamples)
        {
            buffer.clear();
            voice->renderNextBlock (buffer, 0, numSamples);

            for (int c = 0; c < 2; ++c)
                for (int s = 0; s < numSamples; ++s)
                    finite = finite && std::isfinite (buffer.getSample (c, s));
        };

        // A high note ends (its phases back at 0, its glide state kept); the
        // low note after it glides down from the high increment at once.
        for (int i = 0; i < 300; ++i)
        {
            // A different unison seed each round gives 300 different sets of random start values.
            voice->setFixedUnisonSeed ((std::uint32_t) i);
            voice->startNote (127, 1.0f, sound.get(), 8192, 0, 0, 1, -1);
            run (32);
            // Released with tail-off and rendered for 8 samples before the low note starts.
            voice->stopNote (0.0f, true);
            run (8);
            voice->startNote (0, 1.0f, sound.get(), 8192, 0, 0, 1, -1);
            run (32);
        }

        // A single non-finite sample in any of the 300 rounds fails this shaper.
        EXPECT_TRUE (finite) << "shaper " << shaper;
    }
}
