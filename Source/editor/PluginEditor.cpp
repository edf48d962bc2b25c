#include "PluginEditor.h"

VelmoraAudioProcessorEditor::VelmoraAudioProcessorEditor (VelmoraAudioProcessor& p)
    : juce::AudioProcessorEditor (&p),
      audioProcessor (p),
      keyboard (p.keyboardState, juce::MidiKeyboardComponent::horizontalKeyboard)
{
    setSize (1456, 536);
    keyboard.setKeyWidth (24.0f);
    addAndMakeVisible (keyboard);
}

VelmoraAudioProcessorEditor::~VelmoraAudioProcessorEditor() = default;

void VelmoraAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff292929));
    g.setColour (juce::Colour (0xff272727));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) getWidth(), 336.0f, 0.0f);
}

void VelmoraAudioProcessorEditor::resized()
{
    keyboard.setBounds (8, 448, 1240, 80);
}
