#include "PluginEditor.h"

#include "EditorTypeface.h"

namespace
{
    // JUCE 7 fonts keep the typeface they first resolve, so the editor's
    // typeface is made the default before any panel builds a label.
    VelmoraAudioProcessor& withEditorTypeface (VelmoraAudioProcessor& p)
    {
        juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypefaceName (getEditorTypefaceName());
        return p;
    }
}

VelmoraAudioProcessorEditor::VelmoraAudioProcessorEditor (VelmoraAudioProcessor& p)
    : juce::AudioProcessorEditor (&p),
      audioProcessor (withEditorTypeface (p)),
      oscillator1Panel (p, p.oscillator1Parameters),
      oscillator2Panel (p, p.oscillator2Parameters),
      oscillator3Panel (p, p.oscillator3Parameters),
      oscillator4Panel (p, p.oscillator4Parameters),
      drivePanel (p, p.driveParameters),
      filterPanel (p, p.filterParameters),
      outputPanel (p.outputParameters),
      envelope1Panel (p, p.envelope1Parameters),
      envelope2Panel (p, p.envelope2Parameters),
      lfo1Panel (p, p.lfo1Parameters),
      lfo2Panel (p, p.lfo2Parameters),
      glidePanel (p.glideParameters),
      voicingPanel (p, p.voicingParameters),
      unisonPanel (p, p.unisonParameters),
      pitchwheelPanel (p, p.pitchwheelParameters),
      velocityPanel (p, p.velocityParameters),
      aftertouchPanel (p, p.aftertouchParameters),
      controller1Panel (p, p.controller1Parameters),
      controller2Panel (p, p.controller2Parameters),
      informationPanel (p, p.oscillator1Parameters, p.oscillator2Parameters, p.oscillator3Parameters,
                        p.oscillator4Parameters, p.driveParameters, p.filterParameters, p.outputParameters,
                        p.glideParameters, p.voicingParameters, p.unisonParameters, p.pitchwheelParameters,
                        p.velocityParameters, p.aftertouchParameters, p.controller1Parameters,
                        p.controller2Parameters, p.envelope1Parameters, p.envelope2Parameters,
                        p.lfo1Parameters, p.lfo2Parameters),
      scopeViewL (p.scopeQueueL),
      scopeViewR (p.scopeQueueR),
      keyboard (p.keyboardState, juce::MidiKeyboardComponent::horizontalKeyboard),
      tooltipWindow (this, EditorLayout::tooltipDelayMs)
{
    // Sizing first lays every child out before any of them is shown.
    setSize (EditorLayout::width, EditorLayout::height);

    // Children are stacked in slot order; the keyboard comes last, above all.
    // None takes the keyboard focus: the keys are the host's, except for text
    // typed into a panel and for the on-screen keyboard, which keeps JUCE's
    // computer-key notes once clicked (its scroll buttons take no focus).
    for (auto* child : getLayoutChildren())
    {
        if (child == nullptr)
            continue;

        if (child == &keyboard)
        {
            for (auto* part : keyboard.getChildren())
                PanelBase::keepOffTheKeyboardFocus (*part);

            continue;
        }

        PanelBase::keepOffTheKeyboardFocus (*child);
        addAndMakeVisible (child);
    }

    keyboard.setKeyWidth (EditorLayout::keyWidth);
    addAndMakeVisible (keyboard);

    // The host's components, asked for the focus, do not look inside either.
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);

    // Each panel started its timer as it was built, so their ticks fall due
    // at different moments, and JUCE's timer thread wakes the message thread
    // for each. Started again together, they fall due together: one wake-up
    // every 50 ms for all the panels (the scope views keep their own rate).
    for (auto* child : getLayoutChildren())
        if (auto* panel = dynamic_cast<PanelBase*> (child))
            panel->startTimer (PanelBase::timerIntervalMs);
}

VelmoraAudioProcessorEditor::~VelmoraAudioProcessorEditor()
{
    // JUCE's keyboard, deleted while the mouse holds one of its keys, never
    // ends that note, which would sound on with no editor left to end it. It
    // lets go of the notes it holds itself (by mouse or typed key) when its
    // key mappings are cleared; nothing else is released, as the state also
    // mirrors the notes the host plays, which are the host's to end.
    keyboard.clearKeyMappings();
}

std::unique_ptr<juce::ComponentTraverser> VelmoraAudioProcessorEditor::createKeyboardFocusTraverser()
{
    // Moving on from one focused component to the next stays JUCE's.
    struct WithoutDefault : public juce::KeyboardFocusTraverser
    {
        juce::Component* getDefaultComponent (juce::Component*) override { return nullptr; }
    };

    return std::make_unique<WithoutDefault>();
}

std::array<juce::Component*, EditorLayout::numSlots> VelmoraAudioProcessorEditor::getLayoutChildren() noexcept
{
    // Each panel enters its own slot here (children[EditorLayout::drive] =
    // &drivePanel, and so on); slots left empty are skipped.
    std::array<juce::Component*, EditorLayout::numSlots> children {};
    children[EditorLayout::oscillator1] = &oscillator1Panel;
    children[EditorLayout::oscillator2] = &oscillator2Panel;
    children[EditorLayout::oscillator3] = &oscillator3Panel;
    children[EditorLayout::oscillator4] = &oscillator4Panel;
    children[EditorLayout::drive] = &drivePanel;
    children[EditorLayout::filter] = &filterPanel;
    children[EditorLayout::output] = &outputPanel;
    children[EditorLayout::envelope1] = &envelope1Panel;
    children[EditorLayout::envelope2] = &envelope2Panel;
    children[EditorLayout::lfo1] = &lfo1Panel;
    children[EditorLayout::lfo2] = &lfo2Panel;
    children[EditorLayout::glide] = &glidePanel;
    children[EditorLayout::voicing] = &voicingPanel;
    children[EditorLayout::unison] = &unisonPanel;
    children[EditorLayout::pitchwheel] = &pitchwheelPanel;
    children[EditorLayout::velocity] = &velocityPanel;
    children[EditorLayout::aftertouch] = &aftertouchPanel;
    children[EditorLayout::controller1] = &controller1Panel;
    children[EditorLayout::controller2] = &controller2Panel;
    children[EditorLayout::information] = &informationPanel;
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
