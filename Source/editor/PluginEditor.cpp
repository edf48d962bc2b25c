#include "PluginEditor.h"

VelmoraAudioProcessorEditor::VelmoraAudioProcessorEditor (VelmoraAudioProcessor& p)
    : juce::AudioProcessorEditor (&p),
      audioProcessor (p),
      scopeViewL (p.scopeQueueL),
      scopeViewR (p.scopeQueueR),
      keyboard (p.keyboardState, juce::MidiKeyboardComponent::horizontalKeyboard),
      tooltipWindow (this, EditorLayout::tooltipDelayMs)
{
    // Sizing first lays every child out before any of them is shown.
    setSize (EditorLayout::width, EditorLayout::height);

    // Children are stacked in slot order; the keyboard comes last, above all.
    for (auto* child : getLayoutChildren())
        if (child != nullptr && child != &keyboard)
            addAndMakeVisible (child);

    keyboard.setKeyWidth (EditorLayout::keyWidth);
    addAndMakeVisible (keyboard);
}

VelmoraAudioProcessorEditor::~VelmoraAudioProcessorEditor() = default;

std::array<juce::Component*, EditorLayout::numSlots> VelmoraAudioProcessorEditor::getLayoutChildren() noexcept
{
    // Each panel enters its own slot here (children[EditorLayout::drive] =
    // &drivePanel, and so on); slots left empty are skipped.
    std::array<juce::Component*, EditorLayout::numSlots> children {};
    children[EditorLayout::scopeLeft] = &scopeViewL;
    children[EditorLayout::scopeRight] = &scopeViewR;
    children[EditorLayout::keyboard] = &keyboard;
    return children;
}

juce::Component* VelmoraAudioProcessorEditor::getChildInSlot (EditorLayout::Slot slot) noexcept
{
    return slot >= 0 && slot < EditorLayout::numSlots ? getLayoutChildren()[(size_t) slot] : nullptr;
}

void VelmoraAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (EditorLayout::backgroundColour));
    g.setColour (juce::Colour (EditorLayout::upperBlockColour));
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, (float) getWidth(), (float) EditorLayout::upperBlockHeight));
}

void VelmoraAudioProcessorEditor::resized()
{
    const auto children = getLayoutChildren();

    for (int slot = 0; slot < EditorLayout::numSlots; ++slot)
        if (auto* child = children[(size_t) slot])
            child->setBounds (EditorLayout::boundsOf ((EditorLayout::Slot) slot));
}
