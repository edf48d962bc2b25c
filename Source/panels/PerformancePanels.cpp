/*
 * Builds the glide, voicing, unison and pitch-wheel panels by calling one set-up per widget in
 * construction order, then setting separators and starting the timer last, so the first tick finds
 * every widget bound. The voicing panel's tick swaps the Voices slider and the Legato toggle in
 * one shared place according to the monophonic parameter. The unison panel holds 14 sliders over 8
 * places on two pages. Its page lives in displayPage, with displayPageApplied marking whether the
 * widgets show it yet. The first layout reads the page from the processor's saved state, an arrow
 * click stores a new page in the processor, and the next tick applies it.
 */
#include "PerformancePanels.h"

#include "EmbeddedImages.h"
#include "PluginProcessor.h"

#include <utility>

//==============================================================================
GlideComponent::GlideComponent (GlideParameters& g)
    : group (&g)
{
    // The title spans the full 184-pixel width, so its text is centred over the whole panel.
    setUpTitle (title, "Glide", { 0, 8, 184, 24 });

    // The toggles sit in the title's row, left of its centred text.
    const Image shape { BinaryData::shape_png, BinaryData::shape_pngSize };
    // One row per routing toggle, each 18 pixels to the right of the last. All three toggles share
    // the shape glyph and the dim off colour. Oscillators 1 and 2 light up in their own colours,
    // while oscillator 3 uses the default on colour.
    const struct { PanelToggle& toggle; juce::AudioParameterBool* parameter; int x; const char* tooltip;
                   juce::Colour on; } routing[] = {
        { oscillator1, group->oscillator1,  8, "When on, routes Oscillator 1 to the Glide.",
          juce::Colour (PanelColours::oscillator1) },
        { oscillator2, group->oscillator2, 26, "When on, routes Oscillator 2 to the Glide.",
          juce::Colour (PanelColours::oscillator2) },
        { oscillator3, group->oscillator3, 44, "When on, routes Oscillator 3 to the Glide.", PanelColours::toggleOn },
    };

    // The loop runs in table order, so the stacking and tab order is oscillator 1, 2, then 3.
    for (auto& r : routing)
        setUpToggle (r.toggle, *r.parameter, { r.x, 10, 18, 18 }, shape, r.tooltip, { PanelColours::toggleOff, r.on });

    setUpCaption (modeCaption, "Mode", { 8, 40, 112, 16 });
    // The combo box opens showing the parameter's current choice rather than an empty selection.
    setUpComboBox (mode, *group->mode, { 12, 66, 104, 20 }, InitialSelection::fromParameter);

    setUpCaption (timeCaption, "Time", { 120, 40, 56, 16 });
    // With a skew midpoint of 500 ms, half of the bar's travel reaches 500 ms. A double-click
    // returns Time to 0 ms.
    FrameBarOptions timeOptions;
    timeOptions.skewMidPoint = timeMidPoint;
    timeOptions.suffix = " ms";
    setUpFrameBar (time, *group->time, { 117, 68, 62, 16 }, 0.0, timeOptions);

    setSeparators ({ Edge::right });
    startPanelTimer();
}

//==============================================================================
VoicingComponent::VoicingComponent (VelmoraAudioProcessor& p, VoicingParameters& g)
    : processor (&p), group (&g)
{
    // The processor is kept but not used by this panel.
    juce::ignoreUnused (processor);

    // The same checkbox glyph serves both the Monophonic and Legato toggles.
    const Image checkbox { BinaryData::checkbox_png, BinaryData::checkbox_pngSize };

    setUpTitle (title, "Voicing", { 0, 8, 240, 24 });
    setUpCaption (monophonicCaption, "Monophonic", { 4, 40, 64, 16 });
    setUpToggle (monophonic, *group->monophonic, { 27, 67, 18, 18 }, checkbox,
                 "When on, it operates as a monophonic synthesizer.");

    // Voices (poly play) and Legato (mono play) share one place; the timer
    // shows the one that applies.
    setUpCaption (voicesCaption, "Voices", { 64, 40, 56, 16 });
    // Voices and Legato have captions with identical bounds. Both are set up here, and the timer
    // decides which one is visible. A double-click sets 8 voices.
    setUpFrameBar (voices, *group->voices, { 65, 68, 54, 16 }, 8.0);
    setUpCaption (legatoCaption, "Legato", { 64, 40, 56, 16 });
    setUpToggle (legato, *group->legato, { 83, 67, 18, 18 }, checkbox,
                 "When on, a note-on will not be retriggered even if another note-on occurs during a note-on.");

    setUpCaption (transposeCaption, "Transpose", { 120, 40, 56, 16 });
    setUpFrameBar (transpose, *group->transpose, { 121, 68, 55, 16 }, 0.0);
    setUpCaption (rangeOfDetuneCaption, "Range\nOf Detune", { 176, 38, 56, 20 });
    // A double-click sets the range of detune to 0.5.
    setUpFrameBar (rangeOfDetune, *group->rangeOfDetune, { 177, 68, 54, 16 }, 0.5);

    setSeparators ({ Edge::right });
    startPanelTimer();
}

void VoicingComponent::timerCallback()
{
    // The base tick runs first, so values are copied back before the visibility changes.
    PanelFrame::timerCallback();

    // Hides before shows, so the shared place never holds both for a moment.
    const auto mono = group->monophonic->get();
    // These arrays hold the monophonic case. In poly play they are swapped: for example, with
    // monophonic off, the Legato caption and toggle are hidden and the Voices caption and slider
    // are shown.
    juce::Component* hide[] = { &voicesCaption, &voices };
    juce::Component* show[] = { &legatoCaption, &legato };

    if (! mono)
        std::swap (hide, show);

    // Hiding a widget drops any text typed into it that was not yet confirmed.
    for (auto* c : hide)
        setWidgetVisible (*c, false);

    for (auto* c : show)
        setWidgetVisible (*c, true);
}

//==============================================================================
namespace
{
    // Holds per-kind slider behaviour: the value a double-click restores, and whether a click
    // jumps the bar to the pointer.
    struct UnisonSetting
    {
        double doubleClickValue;
        bool snapsToMousePosition;   // Detune follows the pointer; the others move relative to the drag
    };

    // Double-clicking restores 1 for Voices, 0 for Randomize, 1 for Width and 0.2 for Detune. Only
    // Detune snaps to the pointer.
    constexpr UnisonSetting voicesSetting { 1.0, false }, randomizeSetting { 0.0, false },
                            widthSetting { 1.0, false }, detuneSetting { 0.2, true };

    struct UnisonSliderRow
    {
        UnisonSetting setting;
        int place;   // where it sits on its page
    };

    // Each row's index is the slider index and also the parameter index in the constructor. The
    // place column picks the bounds. Oscillator 4 has only Voices and Width, so its sliders take
    // places 4 and 6. For example, slider 13 goes to place 6 with bounds {361, 68, 54, 16}.
    constexpr std::array<UnisonSliderRow, UnisonComponent::numSliders> unisonSliders {{
        { voicesSetting, 0 }, { randomizeSetting, 1 }, { widthSetting, 2 }, { detuneSetting, 3 },   // oscillator 1
        { voicesSetting, 4 }, { randomizeSetting, 5 }, { widthSetting, 6 }, { detuneSetting, 7 },   // oscillator 2
        { voicesSetting, 0 }, { randomizeSetting, 1 }, { widthSetting, 2 }, { detuneSetting, 3 },   // oscillator 3
        { voicesSetting, 4 }, { widthSetting, 6 },                                                  // oscillator 4
    }};

    // Sliders 0 to 7 belong to page 0 and sliders 8 to 13 to page 1.
    constexpr int firstSliderOfPage1 = 8;

    struct UnisonPlace
    {
        const char* caption;
        juce::Rectangle<int> captionBounds, sliderBounds;
    };

    // Places 0 to 3 form the left group and places 4 to 7 the right group. Captions are fixed per
    // place and do not change with the page.
    const std::array<UnisonPlace, UnisonComponent::numPlaces> unisonPlaces {{
        { "Voices",    {   8, 40, 56, 20 }, {   9, 68, 54, 16 } },
        { "Randomize", {  64, 40, 56, 20 }, {  65, 68, 54, 16 } },
        { "Width",     { 120, 40, 56, 20 }, { 121, 68, 54, 16 } },
        { "Detune",    { 176, 40, 56, 20 }, { 177, 68, 54, 16 } },
        { "Unison",    { 248, 40, 56, 20 }, { 249, 68, 54, 16 } },
        { "Randomize", { 304, 40, 56, 20 }, { 305, 68, 54, 16 } },
        { "Width",     { 360, 40, 58, 20 }, { 361, 68, 54, 16 } },
        { "Detune",    { 416, 40, 56, 20 }, { 417, 68, 54, 16 } },
    }};

    // A heading's text and colour for one page and group. Oscillators 3 and 4 use the plain text
    // colour.
    struct UnisonHeading
    {
        const char* text;
        juce::uint32 colour;
    };

    // [page][group]
    constexpr UnisonHeading unisonHeadings[2][2] = {
        { { "- Oscillator 1 -", PanelColours::oscillator1 }, { "- Oscillator 2 -", PanelColours::oscillator2 } },
        { { "- Oscillator 3 -", PanelColours::text },        { "- Oscillator 4 -", PanelColours::text } },
    };

    constexpr float headingFontHeight = 12.5f;
}

UnisonComponent::UnisonComponent (VelmoraAudioProcessor& p, UnisonParameters& g)
    : processor (&p), group (&g)
{
    // These pointers must follow the same order as unisonSliders, because sliders[i] binds to
    // parameters[i].
    juce::RangedAudioParameter* const parameters[numSliders] = {
        group->oscillator1Voices, group->oscillator1Randomize, group->oscillator1Width, group->oscillator1Detune,
        group->oscillator2Voices, group->oscillator2Randomize, group->oscillator2Width, group->oscillator2Detune,
        group->oscillator3Voices, group->oscillator3Randomize, group->oscillator3Width, group->oscillator3Detune,
        group->oscillator4Voices, group->oscillator4Width,
    };

    auto setUpSlider = [&] (int i)
    {
        const auto& row = unisonSliders[(size_t) i];
        FrameBarOptions options;
        options.snapsToMousePosition = row.setting.snapsToMousePosition;
        setUpFrameBar (sliders[(size_t) i], *parameters[i], unisonPlaces[(size_t) row.place].sliderBounds,
                       row.setting.doubleClickValue, options);
    };

    // Headings always start with the page 0 texts, and showPage later overwrites them with the
    // current page's texts.
    auto setUpHeading = [&] (juce::Label& heading, int groupIndex)
    {
        const auto& h = unisonHeadings[0][groupIndex];
        heading.setText (h.text, juce::dontSendNotification);
        heading.setFont (juce::Font (headingFontHeight));
        heading.setJustificationType (juce::Justification::centred);
        heading.setColour (juce::Label::textColourId, juce::Colour (h.colour));
        // Each heading is 240 pixels wide, so group 1 starts at x = 240, the middle of the panel.
        addAndPlace (heading, { 240 * groupIndex, 24, 240, 16 });
    };

    setUpTitle (title, "Unison", { 0, 8, 480, 24 });

    // Each group: its heading, then caption and slider place by place.
    for (int groupIndex = 0; groupIndex < 2; ++groupIndex)
    {
        setUpHeading (groupIndex == 0 ? heading1 : heading2, groupIndex);

        // For the first eight places, the slider index equals the place. Sliders 0 to 7 are
        // therefore set up interleaved with their captions.
        for (int place = 4 * groupIndex; place < 4 * groupIndex + 4; ++place)
        {
            const auto& pl = unisonPlaces[(size_t) place];
            setUpCaption (captions[(size_t) place], pl.caption, pl.captionBounds);
            setUpSlider (place);
        }
    }

    // Oscillators 3 and 4 lie above 1 and 2; the page decides which show.
    for (int i = firstSliderOfPage1; i < numSliders; ++i)
        setUpSlider (i);

    // The arrows light up fully white under the pointer.
    setUpActionButton (rightArrow, { 454, 10, 18, 18 }, { BinaryData::rightArrow_png, BinaryData::rightArrow_pngSize },
                       "Switches the display to unison settings for oscillators 3 and 4.", juce::Colours::white);
    // The left arrow occupies the same spot on page 1 that the title row's left edge has on page
    // 0.
    setUpActionButton (leftArrow, { 8, 10, 18, 18 }, { BinaryData::leftArrow_png, BinaryData::leftArrow_pngSize },
                       "Switches the display to unison settings for oscillators 1 and 2.", juce::Colours::white);

    setSeparators ({ Edge::right });
    startPanelTimer();
}

void UnisonComponent::resized()
{
    // The base call places every recorded child first. showPage then decides which of the
    // overlapping widgets are visible.
    PanelFrame::resized();

    // While the flag is clear, the page is taken from the processor's saved state instead of the
    // local value.
    if (! displayPageApplied)
    {
        // The first layout takes the page the processor keeps, through its
        // saved state. A stored page other than 0 or 1 is shown as page 0;
        // the processor keeps what it holds until the next arrow click.
        juce::MemoryBlock state;
        processor->getStateInformation (state);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        const auto stored = xml != nullptr ? xml->getIntAttribute ("unison", 0) : 0;
        // A stored value of 2, for example, falls back to 0, while values 0 and 1 are taken as
        // they are.
        displayPage = (stored == 0 || stored == 1) ? stored : 0;
        displayPageApplied = true;
    }

    showPage();
}

void UnisonComponent::showPage()
{
    // Any page outside 0 and 1 leaves the widgets untouched, which also keeps the heading table
    // index in range.
    if (displayPage != 0 && displayPage != 1)
        return;

    const auto second = displayPage == 1;
    setWidgetVisible (rightArrow, ! second);
    setWidgetVisible (leftArrow, second);

    // A slider is shown only when its page matches the current one. On page 1, slider 3 is hidden
    // (3 >= 8 is false) and slider 9 is shown.
    for (int i = 0; i < numSliders; ++i)
        setWidgetVisible (sliders[(size_t) i], (i >= firstSliderOfPage1) == second);

    juce::Label* headings[] = { &heading1, &heading2 };

    for (int groupIndex = 0; groupIndex < 2; ++groupIndex)
    {
        const auto& h = unisonHeadings[displayPage][groupIndex];
        headings[groupIndex]->setText (h.text, juce::dontSendNotification);
        headings[groupIndex]->setColour (juce::Label::textColourId, juce::Colour (h.colour));
    }
}

// Only the two arrows are handled here. Any other button returns without a change.
void UnisonComponent::buttonClicked (juce::Button* button)
{
    // The widgets change at the next tick; the processor keeps the page for
    // the state and for the next editor.
    if (button == &rightArrow)
        displayPage = 1;
    else if (button == &leftArrow)
        displayPage = 0;
    else
        return;

    // Clearing the flag makes the next tick call showPage. The processor is told the new page at
    // once, so it survives in the saved state.
    displayPageApplied = false;
    processor->setUnisonPage (0, displayPage);
}

void UnisonComponent::timerCallback()
{
    // Runs the copy-back first, then applies a pending page once.
    PanelFrame::timerCallback();

    if (! displayPageApplied)
    {
        showPage();
        displayPageApplied = true;
    }
}

//==============================================================================
PitchwheelComponent::PitchwheelComponent (VelmoraAudioProcessor& p, PitchwheelParameters& g)
    : processor (&p), group (&g)
{
    // The processor is kept but not used by this panel.
    juce::ignoreUnused (processor);

    // Spans the panel, so that it is centred over the whole controller strip.
    setUpTitle (title, "Controller", { 0, 8, 352, 16 });

    // Both bend-range bars use a 56-pixel text box.
    FrameBarOptions narrow;
    narrow.textBoxWidth = 56;

    setUpCaption (pbPlusCaption, "PB +", { 8, 40, 56, 20 });
    // A double-click restores +2 for PB + and -2 for PB -.
    setUpFrameBar (pbPlus, *group->pbPlus, { 9, 68, 54, 16 }, 2.0, narrow);
    setUpCaption (pbMinusCaption, "PB -", { 64, 40, 56, 16 });
    setUpFrameBar (pbMinus, *group->pbMinus, { 65, 68, 54, 16 }, -2.0, narrow);

    // No separator is set for this panel, and the timer is still started after the last set-up.
    startPanelTimer();
}
