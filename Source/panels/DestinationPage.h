#pragma once

// The modulation-destination call-out of a modulation source's panel: a small
// button on the panel that opens a pop-up page of depth knobs, one per
// destination the source can modulate, grouped by the section they modulate.
//
// How a source panel uses it:
//  - Hold a DestinationPage as a member, constructed with the source's depths
//    and the page's options (button glyph and tooltip, whether the button
//    toggles, the group-title fonts, the x of the "LFO 2 Pulsewidth" knob).
//  - Add and place getButton() where the panel's construction order puts it.
//  - Call setUpPage() where the panel's construction sets up the page; it
//    binds every knob to the panel, which then writes the depths and sets the
//    knobs from them on every tick like its other sliders. A panel that gives
//    its own copy-back order appends getKnobs() to it.
//  - Call refresh() in the timer after the panel's own widgets: it tints the
//    button by whether any depth is routed.
//  - Call closeIfOpen() in the destructor right after stopping the timer.

#include "PanelPattern.h"
#include "Parameters.h"

#include <array>
#include <vector>

//==============================================================================
// One call-out box at a time around a component that the caller keeps. The
// box is JUCE's: it owns a new viewport that shows the content without owning
// it, and deletes both when it closes (Escape, a click outside it).
class PanelCallOut
{
public:
    PanelCallOut() = default;
    ~PanelCallOut();

    // Opens a box around the content, pointing at the target area (screen
    // coordinates). Opens nothing while a box of this call-out is open.
    // Returns whether a box was opened.
    bool open (juce::Component& content, juce::Rectangle<int> contentSize, juce::Rectangle<int> targetScreenArea);

    bool isOpen() const;

    // Closes an open box at once, so that it cannot outlive the content's owner;
    // JUCE deletes it on the next pass of the message loop.
    void closeIfOpen();

    juce::CallOutBox* getBox() const noexcept { return box.getComponent(); }

private:
    juce::Component::SafePointer<juce::CallOutBox> box;

    JUCE_DECLARE_NON_COPYABLE (PanelCallOut)
};

//==============================================================================
namespace DestinationGroup
{
    enum Index
    {
        oscillator1, oscillator2, oscillator3, oscillator4, drive, filter, envelope1, envelope2, lfo1, lfo2,
        count
    };
}

struct DestinationPageOptions
{
    PanelImage buttonImage;
    juce::String tooltip;

    // The performance sources' buttons flip their toggle state on each click.
    bool buttonToggles = false;

    // Font height of each group title (DestinationGroup order).
    std::array<float, DestinationGroup::count> groupTitleFontHeights { 14.0f, 14.0f, 14.0f, 14.0f, 14.0f,
                                                                        14.0f, 14.0f, 14.0f, 14.0f, 14.0f };

    // The "LFO 2 Pulsewidth" knob stands one pixel left of its caption on
    // the envelope and LFO pages.
    int lfo2PulsewidthKnobX = 647;
};

class DestinationPage : private juce::Button::Listener
{
public:
    static constexpr int pageWidth = 1128;
    static constexpr int pageHeight = 256;
    static constexpr float headingFontHeight = 18.0f;
    static constexpr float captionFontHeight = 10.5f;

    // The source's depths: a destination without a depth has no knob and no
    // caption, and a group without any has no title; nothing else moves.
    DestinationPage (ModulationDepths& sourceDepths, DestinationPageOptions);
    ~DestinationPage() override;

    juce::DrawableButton& getButton() noexcept { return button; }

    // Texts, fonts and knob set-ups; every knob is bound to the panel.
    void setUpPage (PanelBase& panel, AnotherCustomSliderUI& knobLookAndFeel);

    // Gives every element of the page its place and adds it to the page.
    void layOut();

    // Opens the call-out around the page, pointing at the button; nothing
    // while it is open.
    void open();

    // Tints the button: bright while any depth is routed, else dim with a
    // bright image under the pointer. New images only when the tint changes:
    // the same pixels again would cost an allocation and a repaint on every
    // tick. Returns whether any depth is routed.
    bool refresh();

    void closeIfOpen() { callOut.closeIfOpen(); }
    bool isOpen() const { return callOut.isOpen(); }
    juce::CallOutBox* getCallOutBox() const noexcept { return callOut.getBox(); }

    // A depth counts as routed below -0.01 or above 0: a depth stored from
    // -0.01 (about -0.0100021) counts, 0 does not.
    static bool countsAsRouted (float depth) noexcept;

    //==========================================================================
    // The page's elements, for the panel's copy-back order, tests and tools.
    juce::Component& getPage() noexcept { return page; }
    juce::Label& getHeading() noexcept { return heading; }

    // nullptr where the source has no such depth or group.
    juce::Slider* getKnob (int destination) noexcept;
    juce::Label* getCaption (int destination) noexcept;
    juce::Label* getGroupTitle (int group) noexcept;
    juce::AudioParameterFloat* getDepth (int destination) const noexcept;

    // The knobs in page order, as bound.
    std::vector<const juce::Component*> getKnobs() const;
    int getNumKnobs() const;

private:
    void buttonClicked (juce::Button*) override;
    void setButtonImages (juce::Colour normal, juce::Colour over);
    bool hasGroup (int group) const noexcept;

    std::array<juce::AudioParameterFloat*, ModulationDestination::count> depths {};
    DestinationPageOptions options;

    bool showsRouted = false;   // the tint of the button's images now

    juce::DrawableButton button { {}, juce::DrawableButton::ImageFitted };
    juce::Component page;
    juce::Label heading;
    std::array<juce::Label, DestinationGroup::count> groupTitles;
    std::array<juce::Label, ModulationDestination::count> captions;
    std::array<juce::Slider, ModulationDestination::count> knobs;
    PanelCallOut callOut;

    JUCE_DECLARE_NON_COPYABLE (DestinationPage)
};
