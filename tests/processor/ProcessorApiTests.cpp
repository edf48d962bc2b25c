/*
 * Tests of what the processor reports to a host and how it handles host input. They cover its
 * fixed answers, the single unnamed program, the notification sent on a rename, which bus layouts
 * it accepts and the saved unison page. They also cover the tempo value shared by every instance,
 * which is read from the play head during processBlock, and the silence produced when no position
 * is available. The tempo tests reset that shared value before and after running, so the order of
 * tests does not matter.
 */
#include <gtest/gtest.h>

#include "PluginProcessor.h"
#include "TestSupport.h"

//==============================================================================
TEST (ProcessorHost, AnswersTheHostsQuestions)
{
    // A fresh instance that has not been prepared already gives every one of these answers.
    VelmoraAudioProcessor p;
    EXPECT_EQ (p.getName(), "Velmora");
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getNumPrograms(), 1);

    // Indices 3 and 7 lie beyond the one program, yet setCurrentProgram accepts them without
    // effect: the current program stays 0 and every name reads as empty.
    for (int index : { 0, 3, 7 })
    {
        p.setCurrentProgram (index);
        EXPECT_EQ (p.getCurrentProgram(), 0);
        EXPECT_EQ (p.getProgramName (index), juce::String());
    }

    // Renaming index 5 stores nothing, so program 0 still has an empty name.
    p.changeProgramName (5, "abc");
    EXPECT_EQ (p.getProgramName (0), juce::String());

    // No input bus at all, and one stereo output bus named "Output".
    EXPECT_EQ (p.getTotalNumInputChannels(), 0);
    EXPECT_EQ (p.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getBusCount (true), 0);
}

TEST (ProcessorHost, ChangeProgramNameNotifiesTheHostWithDefaultDetails)
{
    // Counts the audioProcessorChanged calls and keeps the details of the last one, so the single
    // call and its flags can be checked.
    struct Listener : juce::AudioProcessorListener
    {
        int calls = 0;
        ChangeDetails details;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& d) override { ++calls; details = d; }
    } listener;

    VelmoraAudioProcessor p;
    p.addListener (&listener);
    p.changeProgramName (5, "abc");
    p.removeListener (&listener);

    EXPECT_EQ (listener.calls, 1);
    // The host is told that latency, parameter info and the program may have changed, but not the
    // non-parameter state.
    EXPECT_TRUE (listener.details.latencyChanged);
    EXPECT_TRUE (listener.details.parameterInfoChanged);
    EXPECT_TRUE (listener.details.programChanged);
    EXPECT_FALSE (listener.details.nonParameterStateChanged);
}

TEST (ProcessorHost, AcceptsMonoOrStereoOutputOnly)
{
    using Set = juce::AudioChannelSet;
    // When hasOutputBus is false, the layout gets no output bus at all, not even a disabled one.
    struct Case { Set output; bool hasOutputBus; Set input; bool accepted; };
    const Case cases[] = {
        { Set::mono(), true, Set::disabled(), true },
        { Set::stereo(), true, Set::disabled(), true },
        { Set::stereo(), true, Set::create5point1(), true },   // input is not examined
        { Set::create5point1(), true, Set::disabled(), false },
        { Set::quadraphonic(), true, Set::disabled(), false },
        { Set::disabled(), true, Set::disabled(), false },
        { Set(), false, Set::stereo(), false },
    };

    VelmoraAudioProcessor p;

    // Only a mono or stereo main output is accepted; a disabled or missing output is refused,
    // whatever the input bus holds.
    for (auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        if (c.hasOutputBus) layout.outputBuses.add (c.output);
        layout.inputBuses.add (c.input);
        EXPECT_EQ (p.isBusesLayoutSupported (layout), c.accepted) << c.output.getDescription();
    }
}

TEST (ProcessorHost, UnisonPageIsSetOnlyThroughIndexZero)
{
    VelmoraAudioProcessor p;

    // Reads the page back from saved state, giving -1 if the "unison" attribute is absent.
    auto savedPage = [&p]
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        return xml->getIntAttribute ("unison", -1);
    };

    EXPECT_EQ (savedPage(), 0);   // before any preparation
    // A first argument of 1 is ignored; only index 0 changes the stored page.
    p.setUnisonPage (1, 1);
    EXPECT_EQ (savedPage(), 0);
    p.setUnisonPage (0, 1);
    EXPECT_EQ (savedPage(), 1);
    // Preparing the processor sets the page back to 0.
    p.prepareToPlay (48000.0, 256);
    EXPECT_EQ (savedPage(), 0);
}

//==============================================================================
TEST (HostTempo, StoresOnlyFinitePositiveTemposUpTo100000)
{
    // The tempo belongs to the class, not to an instance, so it is reset first and reads 120 by
    // default.
    VelmoraAudioProcessor::resetHostTempo();
    EXPECT_EQ (VelmoraAudioProcessor::getHostTempo(), 120.0f);

    struct Case { double bpm; bool stored; };
    // A value is accepted only if it is finite, above 0 and at most 100000. A refused value
    // returns false and keeps the previous one.
    const Case cases[] = {
        { 90.0, true }, { 0.0, false }, { -10.0, false }, { 100000.0, true }, { 100000.5, false },
        { 1e300, false }, { std::numeric_limits<double>::infinity(), false },
        { std::numeric_limits<double>::quiet_NaN(), false }, { 0.001, true },
    };

    // Tracks the last accepted value. For example, 90 is stored, then 0.0 and -10.0 are refused,
    // so 90 is still expected.
    float expected = 120.0f;

    for (auto& c : cases)
    {
        EXPECT_EQ (VelmoraAudioProcessor::storeHostTempo (c.bpm), c.stored) << c.bpm;
        if (c.stored) expected = (float) c.bpm;
        EXPECT_EQ (VelmoraAudioProcessor::getHostTempo(), expected) << c.bpm;
    }

    VelmoraAudioProcessor::resetHostTempo();
}

TEST (HostTempo, BlocksCaptureTheTempoAndTheLastValueStaysWithoutOne)
{
    VelmoraAudioProcessor::resetHostTempo();
    VelmoraAudioProcessor a, b;
    FakePlayHead head;
    a.setPlayHead (&head);
    a.prepareToPlay (48000.0, 64);

    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;

    head.bpm = 133.0;
    a.processBlock (buffer, midi);
    EXPECT_EQ (VelmoraAudioProcessor::getHostTempo(), 133.0f);
    // b was never prepared or played, yet it reads the tempo captured by a's block.
    EXPECT_EQ (b.getHostTempo(), 133.0f);   // one value for the whole process

    // With no tempo from the play head, the last captured value stays.
    head.bpm.reset();
    a.processBlock (buffer, midi);
    EXPECT_EQ (VelmoraAudioProcessor::getHostTempo(), 133.0f);

    // A tempo of 0 is refused here just as storeHostTempo refuses it.
    head.bpm = 0.0;
    a.processBlock (buffer, midi);
    EXPECT_EQ (VelmoraAudioProcessor::getHostTempo(), 133.0f);

    // The play head is detached before head goes out of scope, and the shared tempo is reset for
    // later tests.
    a.setPlayHead (nullptr);
    VelmoraAudioProcessor::resetHostTempo();
}

TEST (ProcessBlock, WithoutPlayHeadOrPositionTheBlockIsSilent)
{
    VelmoraAudioProcessor p;
    p.prepareToPlay (48000.0, 128);
    FakePlayHead head;
    head.hasPosition = false;

    // Two cases: no play head at all, and a play head that reports no position.
    for (auto* ph : { static_cast<juce::AudioPlayHead*> (nullptr), static_cast<juce::AudioPlayHead*> (&head) })
    {
        p.setPlayHead (ph);
        juce::AudioBuffer<float> buffer (2, 128);
        // Filled with 0.7 so that an all-zero result shows the buffer was cleared, not left as it
        // came.
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.7f, 128);

        juce::MidiBuffer midi;
        // Even a full-velocity note-on gives no sound.
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);
        p.processBlock (buffer, midi);

        EXPECT_EQ (buffer.getMagnitude (0, 128), 0.0f);
    }

    p.setPlayHead (nullptr);
}
