#pragma once

#include "EditorLayout.h"
#include "EnvelopePanels.h"
#include "InformationComponent.h"
#include "LFOPanels.h"
#include "ModulationSourcePanels.h"
#include "OscillatorPanels.h"
#include "PerformancePanels.h"
#include "SignalChainPanels.h"
#include "OscilloscopeViews.h"
#include "PluginProcessor.h"

#include <array>

//==============================================================================
// The plug-in's window: a fixed 1456 x 536 surface holding one panel per
// parameter section and the information panel, the two overlaid scope views,
// the on-screen keyboard and the tooltip window. It only lays them out, puts
// the panels' ticks in step and paints the background behind them; the
// children do the work.
class VelmoraAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit VelmoraAudioProcessorEditor (VelmoraAudioProcessor&);
    ~VelmoraAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // A component that is asked for the keyboard focus and does not want it
    // hands it to the first one inside its parent that does. Inside the
    // editor that would be the on-screen keyboard, for a click on a combo
    // box's text or on the background, and the next letter key would play a
    // note. The editor names no such default: only a click on the keyboard
    // itself, or text being typed, takes the keys.
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

    // The child placed in a slot of the layout; nullptr for a panel that is
    // not part of the editor yet.
    juce::Component* getChildInSlot (EditorLayout::Slot) noexcept;

private:
    std::array<juce::Component*, EditorLayout::numSlots> getLayoutChildren() noexcept;

    VelmoraAudioProcessor& audioProcessor;

    // The 20 panels go here as value members, in the order of the layout's
    // slots (oscillator 1 first, information last), each constructed with the
    // processor and its group in the form its own constructor takes, and
    // entered in getLayoutChildren(), which places and stacks them.
    Oscillator1Component oscillator1Panel;
    Oscillator2Component oscillator2Panel;
    Oscillator3Component oscillator3Panel;
    Oscillator4Component oscillator4Panel;
    DriveComponent drivePanel;
    FilterComponent filterPanel;
    OutputComponent outputPanel;
    Envelope1Component envelope1Panel;
    Envelope2Component envelope2Panel;
    LFO1Component lfo1Panel;
    LFO2Component lfo2Panel;
    GlideComponent glidePanel;
    VoicingComponent voicingPanel;
    UnisonComponent unisonPanel;
    PitchwheelComponent pitchwheelPanel;
    VelocityComponent velocityPanel;
    AftertouchComponent aftertouchPanel;
    Controller1Component controller1Panel;
    Controller2Component controller2Panel;
    InformationComponent informationPanel;

    ScopeComponentL<float> scopeViewL;
    ScopeComponentR<float> scopeViewR;
    juce::MidiKeyboardComponent keyboard;
    juce::TooltipWindow tooltipWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelmoraAudioProcessorEditor)
};
