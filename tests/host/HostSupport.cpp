/*
 * Finds the built module from the path fixed at build time, scans its bundle with JUCE's VST3
 * hosting and creates prepared instances from the single description found. renderSilentBlock runs
 * one processing call on cleared stereo audio with a fake play head.
 */
#include "HostSupport.h"

#include <gtest/gtest.h>

// The module lies in <bundle>/Contents/<architecture>/.
juce::String velmoraBundlePath()
{
    // Three steps up, from module to architecture folder to Contents, reach the bundle.
    return juce::File (VELMORA_MODULE_FILE).getParentDirectory().getParentDirectory().getParentDirectory().getFullPathName();
}

juce::String velmoraModulePath()
{
    return VELMORA_MODULE_FILE;
}

juce::PluginDescription findVelmoraDescription()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, velmoraBundlePath());
    EXPECT_EQ (found.size(), 1);
    // An empty description is returned when the scan finds nothing, so creating an instance then
    // fails with an error.
    return found.isEmpty() ? juce::PluginDescription() : *found[0];
}

std::unique_ptr<juce::AudioPluginInstance> createVelmoraInstance (double sampleRate, int blockSize)
{
    juce::VST3PluginFormat format;
    juce::String error;
    auto instance = format.createInstanceFromDescription (findVelmoraDescription(), sampleRate, blockSize, error);
    EXPECT_TRUE (error.isEmpty()) << error;

    if (instance != nullptr)
        instance->prepareToPlay (sampleRate, blockSize);

    return instance;
}

float renderSilentBlock (juce::AudioPluginInstance& instance, int numSamples)
{
    FakePlayHead head;
    // The play head is a local, so it is detached again before the function returns.
    instance.setPlayHead (&head);
    juce::AudioBuffer<float> buffer (2, numSamples);
    buffer.clear();
    juce::MidiBuffer midi;
    instance.processBlock (buffer, midi);
    instance.setPlayHead (nullptr);
    return buffer.getMagnitude (0, numSamples);
}
