#pragma once

#include "PluginProcessor.h"

class VelmoraAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit VelmoraAudioProcessorEditor (VelmoraAudioProcessor&);
    ~VelmoraAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    VelmoraAudioProcessor& audioProcessor;

    juce::MidiKeyboardComponent keyboard;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelmoraAudioProcessorEditor)
};
