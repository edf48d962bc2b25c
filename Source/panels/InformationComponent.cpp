/*
 * Builds the lower right corner panel: two text labels, a tempo readout refreshed by the panel
 * timer, four painted squares, and two buttons whose clicks both arrive at buttonClicked. The
 * About button opens one modal alert window tracked through a safe pointer, so a second click only
 * brings it forward and the destructor can close it if it is still open. The Init button resets
 * the parameters by walking the nineteen parameter groups, reordering a few entries with
 * moveAfter, and writing each entry's default.
 */
#include "InformationComponent.h"

#include "EmbeddedImages.h"
#include "PluginProcessor.h"

#include <algorithm>
#include <map>

namespace
{
    // The row of squares, drawn right to left; the About button continues it.
    const struct { int x; juce::uint32 argb; } squares[] = {
        { 156, 0xff292f37 },
        { 138, 0xffcf3883 },
        { 120, 0xffc4c4c4 },
        { 102, 0xff00c3e3 },
    };

    // The squares share one top edge and one side length. With side 18 and x steps of 18, from 102
    // to 156, they touch, and the last ends at 174, where the About button's bounds begin.
    constexpr int squareY = 166;
    constexpr int squareSide = 18;

    // Moves `moved` (in this order) to just after `anchor`.
    void moveAfter (std::vector<juce::RangedAudioParameter*>& order,
                    std::initializer_list<juce::RangedAudioParameter*> moved, juce::RangedAudioParameter* anchor)
    {
        // Each moved parameter is erased first, so the anchor is found in the shortened list. For
        // example, order {a, k, b, c} with moved {k} and anchor b becomes {a, b, c}, then {a, b,
        // k, c}.
        for (auto* p : moved)
            order.erase (std::remove (order.begin(), order.end(), p), order.end());

        // If the anchor is missing, the assertion fires in debug builds and the moved parameters
        // are appended at the end instead.
        auto at = std::find (order.begin(), order.end(), anchor);
        jassert (at != order.end());
        order.insert (at == order.end() ? at : at + 1, moved.begin(), moved.end());
    }
}

//==============================================================================
InformationComponent::InformationComponent (VelmoraAudioProcessor& p,
                                            Oscillator1Parameters& o1, Oscillator2Parameters& o2,
                                            Oscillator3Parameters& o3, Oscillator4Parameters& o4,
                                            DriveParameters& d, FilterParameters& f, OutputParameters& out,
                                            GlideParameters& gl, VoicingParameters& vo, UnisonParameters& un,
                                            PitchwheelParameters& pw, VelocityParameters& ve,
                                            AftertouchParameters& af, Controller1Parameters& c1,
                                            Controller2Parameters& c2, Envelope1Parameters& e1,
                                            Envelope2Parameters& e2, LFO1Parameters& l1, LFO2Parameters& l2)
    : processor (&p), oscillator1 (&o1), oscillator2 (&o2), oscillator3 (&o3), oscillator4 (&o4), drive (&d),
      filter (&f), output (&out), glide (&gl), voicing (&vo), unison (&un), pitchwheel (&pw), velocity (&ve),
      aftertouch (&af), controller1 (&c1), controller2 (&c2), envelope1 (&e1), envelope2 (&e2), lfo1 (&l1),
      lfo2 (&l2)
{
    subtitle.setText ("Subtractive Digital Synthesizer", juce::dontSendNotification);
    subtitle.setFont (juce::Font (12.0f));
    subtitle.setJustificationType (juce::Justification::centredRight);
    addAndPlace (subtitle, { 32, 126, 160, 16 });

    title.setText ("Velmora", juce::dontSendNotification);
    title.setFont (juce::Font (titleFontHeight));
    title.setJustificationType (juce::Justification::centredRight);
    addAndPlace (title, { 64, 142, 128, 24 });

    initButton.setButtonText (">> Init");
    initButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0x01000100));
    initButton.setColour (juce::TextButton::textColourOffId, juce::Colour (PanelColours::text));
    initButton.setTooltip ("Restore state to factory default.");
    initButton.addListener (this);
    addAndPlace (initButton, { 136, 78, 56, 18 });

    tempoReadout.setFont (juce::Font (captionFontHeight));
    tempoReadout.setJustificationType (juce::Justification::centredRight);
    // The readout gets its text before the first timer tick, and shownTempo starts out equal to
    // the host tempo, so that tick changes nothing.
    showTempo (VelmoraAudioProcessor::getHostTempo());
    addAndPlace (tempoReadout, { 136, 62, 56, 16 });

    setUpImageButton (aboutButton, { 174, 166, 18, 18 },
                      { BinaryData::information_png, BinaryData::information_pngSize }, "About Velmora ...",
                      PanelColours::toggleOff, PanelColours::toggleOn, false);

    startPanelTimer();
}

InformationComponent::~InformationComponent()
{
    // The timer is stopped first so that no tick reads the host tempo while the panel is being
    // torn down.
    stopTimer();

    // The box is modal: left open, it would block every Velmora editor.
    if (auto* box = aboutBox.getComponent())
    {
        box->exitModalState (0);
        box->setVisible (false);
        delete box;
    }
}

//==============================================================================
juce::String InformationComponent::getTempoText (float bpm)
{
    juce::MemoryOutputStream text (256);
    // juce::String (bpm, 2) keeps two decimal places: 120.0f becomes "120.00 BPM" and 98.5f
    // becomes "98.50 BPM".
    text << juce::String (bpm, 2) << " BPM";
    return text.toString();
}

void InformationComponent::showTempo (float bpm)
{
    shownTempo = bpm;
    tempoReadout.setText (getTempoText (bpm), juce::dontSendNotification);
}

void InformationComponent::timerCallback()
{
    // The text is made only for a new tempo: most ticks find the one shown.
    const auto bpm = VelmoraAudioProcessor::getHostTempo();

    if (bpm != shownTempo)
        showTempo (bpm);
}

void InformationComponent::paint (juce::Graphics& g)
{
    applyLookAndFeelDefaults (*this);

    for (auto& square : squares)
    {
        g.setColour (juce::Colour (square.argb));
        g.fillRect (square.x, squareY, squareSide, squareSide);
    }

    applyLookAndFeelDefaults (*this);
}

void InformationComponent::buttonClicked (juce::Button* button)
{
    // Both buttons report here, and a click from any other button is ignored.
    if (button == &aboutButton)
        openAboutBox();
    else if (button == &initButton)
        initialise();
}

void InformationComponent::openAboutBox()
{
    // The safe pointer turns null once the box is deleted, so a click after closing makes a new
    // box, while a click with the box open only raises it.
    if (aboutBox != nullptr)
    {
        aboutBox->toFront (true);
        return;
    }

    // The title and the message are the same text: the name joined to the version string macro as
    // adjacent literals.
    auto* box = new juce::AlertWindow ("Velmora " VELMORA_VERSION_STRING,
                                       "Velmora " VELMORA_VERSION_STRING,
                                       juce::MessageBoxIconType::NoIcon);
    // The single button returns 0 and can also be pressed with Return or Escape.
    box->addButton ("Close", 0, juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::escapeKey));
    aboutBox = box;

    // Modal without blocking; deleted when closed.
    box->enterModalState (true, nullptr, true);
}

//==============================================================================
void InformationComponent::initialise()
{
    // Groups are written in this order, which differs from the constructor's: the envelopes and
    // LFOs come before glide and the performance sources.
    const std::initializer_list<ParameterList*> groupsInIdOrder = {
        oscillator1, oscillator2, oscillator3, oscillator4, drive, filter, output, envelope1, envelope2, lfo1, lfo2,
        glide, voicing, unison, pitchwheel, velocity, aftertouch, controller1, controller2
    };

    for (auto* group : groupsInIdOrder)
    {
        std::vector<juce::RangedAudioParameter*> order;
        std::map<juce::RangedAudioParameter*, double> defaults;

        for (auto& entry : group->getEntries())
        {
            order.push_back (entry.parameter);
            defaults[entry.parameter] = entry.defaultValue;
        }

        // Three groups write a few settings out of ID order.
        if (group == filter)
            moveAfter (order, { filter->keyfollow }, filter->oscillator4);

        // Each group is compared by address with the filter, the envelopes and the LFOs, so at
        // most one of these reorderings applies to it.
        for (auto* envelope : std::initializer_list<EnvelopeParameters*> { envelope1, envelope2 })
            if (group == envelope)
                moveAfter (order, { envelope->sensitivity }, envelope->release);

        for (auto* lfo : std::initializer_list<LFOParameters*> { lfo1, lfo2 })
            if (group == lfo)
                moveAfter (order, { lfo->fadeIn, lfo->synchronize, lfo->reset }, lfo->resetPoint);

        // Writes follow the reordered list, so a moved setting is written right after its anchor.
        for (auto* parameter : order)
            PanelParameter::write (*parameter, defaults[parameter]);
    }

    // Once every group is written, program 0's name is set to an empty string.
    processor->changeProgramName (0, {});
}
