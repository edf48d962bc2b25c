/*
 * Builds a modulation source's pop-up page of depth knobs and the call-out box that shows it. The
 * constructor keeps one depth pointer per destination, null where the source has none, and every
 * later step reads that array to decide which knobs, captions and group titles exist. setUpPage
 * gives the present knobs their texts, ranges and colours and binds each to the panel. open runs
 * layOut, which places them on the fixed grid below, and then launches the call-out at the button.
 * refresh runs on the panel's timer and tints the button by whether any depth is routed.
 */
#include "DestinationPage.h"

namespace
{
    namespace D = ModulationDestination;

    // The full grid: every group's title and the places of its knobs. A page
    // leaves out what its source lacks; nothing moves into the gap.
    struct GroupPlace
    {
        const char* title;
        // The title spans its group's knobs: 336 for six knobs 56 apart, 224 for four, 168 for
        // three.
        int titleX, titleWidth;
        int row;             // 0: upper, 1: lower
        int firstKnobX;      // knobs stand 56 pixels apart
        // A group's destinations are consecutive indices from firstDestination; hasGroup,
        // setUpPage and layOut all walk this range.
        int firstDestination, numDestinations;
    };

    // Indexed by DestinationGroup, so the rows must stay in that enum's order.
    constexpr std::array<GroupPlace, DestinationGroup::count> groupPlaces {{
        { "Oscillator 1",    8, 336, 0,    8, D::oscillator1Transpose, 6 },
        { "Oscillator 2",  360, 336, 0,  360, D::oscillator2Transpose, 6 },
        { "Oscillator 3",  712, 224, 0,  712, D::oscillator3Transpose, 4 },
        { "Oscillator 4",  952, 168, 0,  952, D::oscillator4Cutoff,    3 },
        { "Drive",           8,  56, 1,    8, D::driveGain,            1 },
        { "Filter",         80, 224, 1,   80, D::filterCutoff,         4 },
        { "Envelope 1",    312,  72, 1,  320, D::envelope1Level,       1 },
        { "Envelope 2",    384,  72, 1,  392, D::envelope2Level,       1 },
        { "LFO 1",         464, 168, 1,  464, D::lfo1Pulsewidth,       3 },
        { "LFO 2",         648, 168, 1,  648, D::lfo2Pulsewidth,       3 },
    }};

    // Indexed by destination, in destination order: runs of six, six, four, three, one, four, one,
    // one, three and three, matching the counts in groupPlaces.
    constexpr std::array<const char*, D::count> captionTexts {
        "Transpose", "Phase", "Shape", "Modulation", "Pan", "Level",
        "Transpose", "Phase", "Shape", "Modulation", "Pan", "Level",
        "Transpose", "Phase", "Pan", "Level",
        "Cutoff", "Pan", "Level",
        "Gain",
        "Cutoff", "Resonance", "Gain", "Mix",
        "Level", "Level",
        "Pulsewidth", "Frequency", "Level",
        "Pulsewidth", "Frequency", "Level",
    };

    // Indexed by row. In the upper row the title is at 40, the 16-pixel caption at 64 and the knob
    // at 80, ending at 136; the lower row repeats this 112 pixels further down.
    constexpr int groupTitleY[] { 40, 152 };
    constexpr int captionY[] { 64, 176 };
    constexpr int knobY[] { 80, 192 };
    constexpr int knobSpacing = 56;
    constexpr int knobSize = 56;
    constexpr int captionHeight = 16;
    constexpr int groupTitleHeight = 16;

    // Transposition depths are in semitones; the others in percent.
    bool isTranspose (int destination)
    {
        // Only oscillators 1 to 3 have a transpose destination; these knobs get no " %" suffix.
        return destination == D::oscillator1Transpose || destination == D::oscillator2Transpose
               || destination == D::oscillator3Transpose;
    }

    constexpr juce::uint32 knobTextBoxOutline = 0x01001700;   // practically invisible
}

//==============================================================================
PanelCallOut::~PanelCallOut()
{
    closeIfOpen();
}

bool PanelCallOut::isOpen() const
{
    // The SafePointer turns null once JUCE deletes the box. A box that closeIfOpen has hidden, but
    // that is not yet deleted, is neither visible nor modal, so it counts as closed.
    return box != nullptr && box->isVisible() && box->isCurrentlyModal (false);
}

bool PanelCallOut::open (juce::Component& content, juce::Rectangle<int> contentSize,
                         juce::Rectangle<int> targetScreenArea)
{
    // Nothing changes while a box is open; the content stays in the open box.
    if (isOpen())
        return false;

    // A box that is closing still holds the content until JUCE deletes it.
    if (auto* previous = content.findParentComponentOfClass<juce::Viewport>())
        previous->setViewedComponent (nullptr, false);

    // The box takes ownership of the viewport. Passing false to setViewedComponent leaves the
    // content owned by the caller.
    auto viewport = std::make_unique<juce::Viewport> (juce::String());
    viewport->setBounds (contentSize.withZeroOrigin());
    viewport->setViewedComponent (&content, false);
    // The content is given the viewport's exact size, so the viewport has nothing to scroll.
    content.setBounds (contentSize.withZeroOrigin());

    // A null parent puts the box on the desktop. The returned reference is kept in the
    // SafePointer, so isOpen and getBox see null after JUCE deletes the box.
    box = &juce::CallOutBox::launchAsynchronously (std::move (viewport), targetScreenArea, nullptr);
    return true;
}

void PanelCallOut::closeIfOpen()
{
    // JUCE's dismiss() only posts a message, which could arrive after the
    // content is gone.
    if (box != nullptr)
    {
        // Leaving modal state and hiding together make isOpen false at once, so open can launch a
        // new box before the old one is deleted.
        box->exitModalState (0);
        box->setVisible (false);
    }
}

//==============================================================================
DestinationPage::DestinationPage (ModulationDepths& sourceDepths, DestinationPageOptions pageOptions)
    : options (std::move (pageOptions))
{
    // Only pointers are kept. A null entry marks a destination the source lacks, and every method
    // below skips it.
    for (int d = 0; d < D::count; ++d)
        depths[(size_t) d] = sourceDepths.getDepth (d);

    // The dim images match the initial showsRouted of false, so refresh only builds new images
    // once a depth is routed.
    setButtonImages (PanelColours::toggleOff, PanelColours::toggleOn);
    button.setClickingTogglesState (options.buttonToggles);
    button.setTooltip (options.tooltip);
    // The page listens to its own button; buttonClicked opens the page.
    button.addListener (this);
}

DestinationPage::~DestinationPage()
{
    closeIfOpen();
}

bool DestinationPage::hasGroup (int group) const noexcept
{
    // A group counts once any of its destinations has a depth. For example, a source with none of
    // the three LFO 1 depths gets no LFO 1 title.
    const auto& g = groupPlaces[(size_t) group];

    for (int d = g.firstDestination; d < g.firstDestination + g.numDestinations; ++d)
        if (depths[(size_t) d] != nullptr)
            return true;

    return false;
}

void DestinationPage::setUpPage (PanelBase& panel, AnotherCustomSliderUI& knobLookAndFeel)
{
    heading.setText ("Destinations", juce::dontSendNotification);
    heading.setFont (juce::Font (headingFontHeight));
    heading.setJustificationType (juce::Justification::centred);

    for (int group = 0; group < DestinationGroup::count; ++group)
    {
        if (! hasGroup (group))
            continue;

        const auto& g = groupPlaces[(size_t) group];
        auto& title = groupTitles[(size_t) group];
        title.setText (g.title, juce::dontSendNotification);
        // Title fonts come from the options, so a page can set smaller titles per group.
        title.setFont (juce::Font (options.groupTitleFontHeights[(size_t) group]));
        title.setJustificationType (juce::Justification::centred);

        for (int d = g.firstDestination; d < g.firstDestination + g.numDestinations; ++d)
        {
            auto* depth = depths[(size_t) d];

            if (depth == nullptr)
                continue;

            auto& caption = captions[(size_t) d];
            caption.setText (captionTexts[(size_t) d], juce::dontSendNotification);
            caption.setFont (juce::Font (captionFontHeight));
            caption.setJustificationType (juce::Justification::centred);

            auto& knob = knobs[(size_t) d];
            knob.setLookAndFeel (&knobLookAndFeel);
            knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            const auto& range = depth->getNormalisableRange();
            // The knob copies the depth's own range, stepped in 0.01. It starts at the current
            // value without a notification, so nothing is written back during set-up.
            knob.setRange (range.start, range.end, 0.01);
            knob.setValue (depth->get(), juce::dontSendNotification);
            PanelBase::setUpTextBox (knob, 64, 16);
            // Alt-double-click returns the knob to 0, which is no modulation.
            knob.setDoubleClickReturnValue (true, 0.0, juce::ModifierKeys::altModifier);

            if (! isTranspose (d))
                knob.setTextValueSuffix (" %");

            knob.setColour (juce::Slider::thumbColourId, juce::Colour (PanelColours::knobThumb));
            knob.setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (PanelColours::text));
            knob.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (PanelColours::knobOutline));
            knob.setColour (juce::Slider::textBoxTextColourId, juce::Colour (PanelColours::text));
            knob.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (PanelColours::textBoxBackground));
            knob.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (knobTextBoxOutline));
            // From here the panel writes knob moves into the depth and copies the depth back on
            // its timer.
            panel.bindSlider (knob, *depth);
        }
    }
}

void DestinationPage::layOut()
{
    heading.setBounds (0, 8, pageWidth, 24);
    // open calls layOut on every opening, so the bounds are set again each time.
    page.addAndMakeVisible (heading);

    for (int group = 0; group < DestinationGroup::count; ++group)
    {
        if (! hasGroup (group))
            continue;

        const auto& g = groupPlaces[(size_t) group];
        auto& title = groupTitles[(size_t) group];
        title.setBounds (g.titleX, groupTitleY[g.row], g.titleWidth, groupTitleHeight);
        page.addAndMakeVisible (title);

        for (int i = 0; i < g.numDestinations; ++i)
        {
            const auto d = g.firstDestination + i;

            if (depths[(size_t) d] == nullptr)
                continue;

            // Knobs stand knobSpacing apart from the group's first x. For example, LFO 2 Frequency
            // (i = 1) is at 648 + 56 = 704.
            const auto x = g.firstKnobX + i * knobSpacing;
            // Only the LFO 2 Pulsewidth knob may stand apart from its caption, which stays at x.
            const auto knobX = d == D::lfo2Pulsewidth ? options.lfo2PulsewidthKnobX : x;
            captions[(size_t) d].setBounds (x, captionY[g.row], knobSize, captionHeight);
            knobs[(size_t) d].setBounds (knobX, knobY[g.row], knobSize, knobSize);
            page.addAndMakeVisible (captions[(size_t) d]);
            page.addAndMakeVisible (knobs[(size_t) d]);
        }
    }
}

void DestinationPage::open()
{
    if (isOpen())
        return;

    layOut();
    // The page is laid out first, then shown at pageWidth by pageHeight from the origin, with the
    // box pointing at the button's screen bounds.
    callOut.open (page, { pageWidth, pageHeight }, button.getScreenBounds());
}

void DestinationPage::buttonClicked (juce::Button* clicked)
{
    if (clicked == &button)
        open();
}

//==============================================================================
bool DestinationPage::countsAsRouted (float depth) noexcept
{
    // The comparison is in double, so the threshold is -0.01 itself, not the float nearest it.
    // Depths from just above -0.01 up to 0 do not count; any positive depth does.
    return (double) depth < -0.01 || depth > 0.0f;
}

bool DestinationPage::refresh()
{
    bool routed = false;

    // The loop stops at the first routed depth.
    for (auto* depth : depths)
    {
        if (depth != nullptr && countsAsRouted (depth->get()))
        {
            routed = true;
            break;
        }
    }

    if (routed != showsRouted)
        setButtonImages (routed ? PanelColours::toggleOn : PanelColours::toggleOff, PanelColours::toggleOn);

    showsRouted = routed;
    return routed;
}

void DestinationPage::setButtonImages (juce::Colour normal, juce::Colour over)
{
    // Both images come from the same glyph. Only the normal one changes with the tint; the hover
    // image is always bright.
    const auto normalImage = PanelBase::makeOverlaidImage (options.buttonImage, normal);
    const auto overImage = PanelBase::makeOverlaidImage (options.buttonImage, over);
    button.setImages (normalImage.get(), overImage.get());
}

//==============================================================================
juce::Slider* DestinationPage::getKnob (int destination) noexcept
{
    // Goes through getDepth, so an out-of-range destination gives nullptr instead of indexing past
    // the arrays.
    return getDepth (destination) != nullptr ? &knobs[(size_t) destination] : nullptr;
}

juce::Label* DestinationPage::getCaption (int destination) noexcept
{
    return getDepth (destination) != nullptr ? &captions[(size_t) destination] : nullptr;
}

juce::Label* DestinationPage::getGroupTitle (int group) noexcept
{
    // The range is checked first, because hasGroup indexes groupPlaces without a check.
    return group >= 0 && group < DestinationGroup::count && hasGroup (group) ? &groupTitles[(size_t) group] : nullptr;
}

juce::AudioParameterFloat* DestinationPage::getDepth (int destination) const noexcept
{
    return destination >= 0 && destination < D::count ? depths[(size_t) destination] : nullptr;
}

std::vector<const juce::Component*> DestinationPage::getKnobs() const
{
    std::vector<const juce::Component*> result;

    // Destination index order, the same order in which setUpPage binds the knobs.
    for (int d = 0; d < D::count; ++d)
        if (depths[(size_t) d] != nullptr)
            result.push_back (&knobs[(size_t) d]);

    return result;
}

int DestinationPage::getNumKnobs() const
{
    // Builds the whole vector only to count it.
    return (int) getKnobs().size();
}
