/*
 * Implements the panel machinery shared by the editor panels: reading and writing parameters by
 * type, widget set-ups, two-way binding and linked captions. Each set-up styles a widget, makes
 * the panel its listener, records a Binding and a placement. resized applies the placements, and
 * the timer copies parameters back. Edits travel widget to parameter through the listener
 * callbacks, which write only real changes and bracket them in host gestures. Values travel
 * parameter to widget on each tick without notifications, so they never loop back into a write.
 * EditableCaptionPanel adds captions that show a linked knob's value while hovered and pass typed
 * numbers to that knob.
 */
#include "PanelPattern.h"

#include "EditorTypeface.h"
#include "EmbeddedImages.h"

#include <cmath>

//==============================================================================
namespace PanelParameter
{
    // Gives the plain value by parameter type: a bool reads as 1 or 0, and a choice as its index,
    // so a choice on its third item reads 2.0. Any other type is denormalised from its 0..1 value.
    double read (const juce::RangedAudioParameter& parameter)
    {
        if (auto* f = dynamic_cast<const juce::AudioParameterFloat*> (&parameter))
            return (double) f->get();

        if (auto* i = dynamic_cast<const juce::AudioParameterInt*> (&parameter))
            return (double) i->get();

        if (auto* b = dynamic_cast<const juce::AudioParameterBool*> (&parameter))
            return b->get() ? 1.0 : 0.0;

        if (auto* c = dynamic_cast<const juce::AudioParameterChoice*> (&parameter))
            return (double) c->getIndex();

        return (double) parameter.convertFrom0to1 (parameter.getValue());
    }

    // Compares after the same casts that assign uses, so a value that truncates to the current one
    // is no change: an int parameter at 3 given 3.7 compares 3 with 3 and returns false.
    bool wouldChange (const juce::RangedAudioParameter& parameter, double value)
    {
        if (! std::isfinite (value))
            return false;

        if (auto* f = dynamic_cast<const juce::AudioParameterFloat*> (&parameter))
            return f->get() != (float) value;

        if (auto* i = dynamic_cast<const juce::AudioParameterInt*> (&parameter))
            return i->get() != (int) value;

        if (auto* b = dynamic_cast<const juce::AudioParameterBool*> (&parameter))
            return b->get() != (value >= 0.5);

        // A negative index, such as the -1 of a combo box with nothing selected, never counts as a
        // change.
        if (auto* c = dynamic_cast<const juce::AudioParameterChoice*> (&parameter))
            return value >= 0.0 && c->getIndex() != (int) value;

        // Types other than the four above never report a change, so write leaves them alone.
        return false;
    }

    // Sets the value with no gesture of its own; write and the drag path in sliderValueChanged
    // bracket it.
    void assign (juce::RangedAudioParameter& parameter, double value)
    {
        if (! std::isfinite (value))
            return;

        if (auto* f = dynamic_cast<juce::AudioParameterFloat*> (&parameter))
            *f = (float) value;
        else if (auto* i = dynamic_cast<juce::AudioParameterInt*> (&parameter))
            *i = (int) value;
        else if (auto* b = dynamic_cast<juce::AudioParameterBool*> (&parameter))
            *b = value >= 0.5;
        else if (auto* c = dynamic_cast<juce::AudioParameterChoice*> (&parameter))
        {
            if (value >= 0.0)
                *c = (int) value;
        }
    }

    // Opens a host gesture only for a value that would change the parameter, and returns whether
    // it wrote.
    bool write (juce::RangedAudioParameter& parameter, double value)
    {
        if (! wouldChange (parameter, value))
            return false;

        parameter.beginChangeGesture();
        assign (parameter, value);
        parameter.endChangeGesture();
        return true;
    }

    double readTypedNumber (const juce::String& text)
    {
        // Non-finite readings become 0.
        const auto value = text.getDoubleValue();
        return std::isfinite (value) ? value : 0.0;
    }

    double readSliderText (const juce::String& text)
    {
        // Leading spaces and any number of leading '+' signs are stripped, then only the leading
        // run of digits, '.', ',' and '-' is read, so " ++12.5 Hz" gives 12.5.
        auto t = text.trimStart();

        while (t.startsWithChar ('+'))
            t = t.substring (1).trimStart();

        return readTypedNumber (t.initialSectionContainingOnly ("0123456789.,-"));
    }

    juce::String formatValue (double value, const juce::String& suffix, bool zeroBand)
    {
        // The band turns tiny values such as -0.003 into exactly 0 before formatting.
        if (zeroBand && value >= -0.0049 && value <= 0.0049)
            value = 0.0;

        // Always two decimals: 0.5 shows as "0.50", followed by the suffix.
        return juce::String ((float) value, 2) + suffix;
    }
}

//==============================================================================
PanelBase::~PanelBase()
{
    // The timer stops first, so no tick reaches the bindings while they are torn down.
    stopTimer();

    // A panel closed in the middle of a drag still ends the host's gesture.
    for (auto& b : bindings)
        if (b.gestureOpen)
            b.parameter->endChangeGesture();
}

void PanelBase::applyLookAndFeelDefaults (juce::Component& panel)
{
    // Called from paint, so the typeface name and these two colours are set again on each repaint.
    juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypefaceName (getEditorTypefaceName());
    auto& lookAndFeel = panel.getLookAndFeel();
    lookAndFeel.setColour (juce::Label::textColourId, juce::Colour (PanelColours::text));
    lookAndFeel.setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (PanelColours::toggleOnBackground));
}

void PanelBase::paint (juce::Graphics& g)
{
    paintSeparators (g);
    applyLookAndFeelDefaults (*this);
}

// Each listed edge gets a 1-pixel line over the middle half of that edge; on a 200-pixel-high
// panel a side line runs from y = 50 to y = 150.
void PanelBase::paintSeparators (juce::Graphics& g) const
{
    if (separators.empty())
        return;

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    g.setColour (juce::Colour (PanelColours::separator));

    for (auto edge : separators)
    {
        switch (edge)
        {
            case Edge::bottom: g.fillRoundedRectangle (w * 0.25f, h - 1.0f, w * 0.5f, 1.0f, 0.0f); break;
            case Edge::right:  g.fillRoundedRectangle (w - 1.0f, h * 0.25f, 1.0f, h * 0.5f, 0.0f); break;
            case Edge::left:   g.fillRoundedRectangle (0.0f, h * 0.25f, 1.0f, h * 0.5f, 0.0f); break;
        }
    }
}

void PanelBase::resized()
{
    // Bounds are the fixed ones recorded at set-up; the panel's own size does not scale them.
    for (auto& [child, bounds] : placements)
        child->setBounds (bounds);
}

//==============================================================================
PanelBase::Binding* PanelBase::findBinding (const juce::Component* widget) noexcept
{
    // Linear search that returns the first binding of the widget, or null for an unbound widget
    // such as an image button.
    for (auto& b : bindings)
        if (b.widget == widget)
            return &b;

    return nullptr;
}

juce::RangedAudioParameter* PanelBase::getParameterOf (const juce::Component& widget) const noexcept
{
    for (auto& b : bindings)
        if (b.widget == &widget)
            return b.parameter;

    return nullptr;
}

std::vector<std::pair<juce::Component*, juce::RangedAudioParameter*>> PanelBase::getBoundWidgets() const
{
    std::vector<std::pair<juce::Component*, juce::RangedAudioParameter*>> result;

    // Pairs come out in the current copy-back order.
    for (auto& b : bindings)
        result.emplace_back (b.widget, b.parameter);

    return result;
}

void PanelBase::sliderValueChanged (juce::Slider* slider)
{
    auto* b = findBinding (slider);

    if (b == nullptr)
        return;

    // Outside a drag (typed text, a reset, a caption edit), each change is written as its own
    // complete gesture.
    const auto value = slider->getValue();

    if (! b->dragging)
    {
        PanelParameter::write (*b->parameter, value);
        return;
    }

    // A drag is one gesture, begun at its first real change, so that a drag
    // that changes nothing sends nothing.
    if (! PanelParameter::wouldChange (*b->parameter, value))
        return;

    // The gesture opens lazily at the first real change and stays open until sliderDragEnded
    // closes it.
    if (! b->gestureOpen)
    {
        b->parameter->beginChangeGesture();
        b->gestureOpen = true;
    }

    PanelParameter::assign (*b->parameter, value);
}

void PanelBase::sliderDragStarted (juce::Slider* slider)
{
    // Only marks the drag; no gesture begins until the value really changes.
    if (auto* b = findBinding (slider))
        b->dragging = true;
}

void PanelBase::sliderDragEnded (juce::Slider* slider)
{
    if (auto* b = findBinding (slider))
    {
        b->dragging = false;

        // A drag that changed nothing opened no gesture, so none is ended.
        if (b->gestureOpen)
        {
            b->gestureOpen = false;
            b->parameter->endChangeGesture();
        }
    }
}

void PanelBase::comboBoxChanged (juce::ComboBox* box)
{
    // With nothing selected the index is -1, which write ignores.
    if (auto* b = findBinding (box))
        PanelParameter::write (*b->parameter, (double) box->getSelectedItemIndex());
}

void PanelBase::buttonClicked (juce::Button* button)
{
    // The toggle state read here is the one after the click. Buttons from setUpImageButton have no
    // binding, so their clicks write nothing here.
    if (auto* b = findBinding (button))
        PanelParameter::write (*b->parameter, button->getToggleState() ? 1.0 : 0.0);
}

void PanelBase::timerCallback()
{
    copyParametersToWidgets();
}

//==============================================================================
namespace
{
    // A slider's value text box while the user types into it.
    bool isTextBoxBeingEdited (const juce::Slider& slider)
    {
        // A slider's value text box is a Label child, and it counts as edited while its editor is
        // open.
        for (auto* child : slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                if (label->isBeingEdited())
                    return true;

        return false;
    }
}

void PanelBase::copyToWidget (Binding& b)
{
    // A float parameter is read through the pointer cached in bind, skipping read's chain of casts
    // on each tick.
    const auto value = b.floatParameter != nullptr ? (double) b.floatParameter->get()
                                                   : PanelParameter::read (*b.parameter);

    if (auto* slider = b.slider)
    {
        // Setting the value during typing would replace the text being typed.
        if (! isTextBoxBeingEdited (*slider))
            slider->setValue (value, juce::dontSendNotification);
    }
    else if (auto* box = b.box)
    {
        // A choice made in the pop-up arrives asynchronously: setting the box
        // every tick could put the old choice back before it is written.
        const auto index = (int) value;

        if (index != b.lastIndexShown)
        {
            // Without notification, so showing a value never comes back as a write.
            box->setSelectedItemIndex (index, juce::dontSendNotification);
            b.lastIndexShown = index;
        }
    }
    else if (auto* button = b.button)
    {
        // Any value of 0.5 or more shows as on.
        button->setToggleState (value >= 0.5, juce::dontSendNotification);
    }
}

void PanelBase::copyParametersToWidgets()
{
    for (auto& b : bindings)
        copyToWidget (b);
}

void PanelBase::setCopyBackOrder (std::initializer_list<const juce::Component*> widgets)
{
    setCopyBackOrder (std::vector<const juce::Component*> (widgets));
}

void PanelBase::setCopyBackOrder (const std::vector<const juce::Component*>& widgets)
{
    // Builds the new order from copies of the bindings found; widgets with no binding are skipped.
    std::vector<Binding> ordered;

    for (auto* w : widgets)
        if (auto* b = findBinding (w))
            ordered.push_back (*b);

    jassert (ordered.size() == bindings.size());   // every bound widget, once

    // On a mismatch the old order stays (the assert flags it in debug builds).
    if (ordered.size() == bindings.size())
        bindings = std::move (ordered);
}

void PanelBase::setSeparators (std::initializer_list<Edge> edges)
{
    // Replaces any edges set before.
    separators.assign (edges);
}

//==============================================================================
void PanelBase::keepOffTheKeyboardFocus (juce::Component& widget)
{
    widget.setWantsKeyboardFocus (false);
    widget.setMouseClickGrabsKeyboardFocus (false);

    // Recurses so that a widget's parts, such as a slider's text box, also stay off the focus.
    for (auto* part : widget.getChildren())
        keepOffTheKeyboardFocus (*part);
}

namespace
{
    void dropUnconfirmedText (juce::Component& widget)
    {
        // Hiding the editor with true throws away text that was typed but not confirmed.
        if (auto* label = dynamic_cast<juce::Label*> (&widget))
            label->hideEditor (true);

        for (auto* child : widget.getChildren())
            dropUnconfirmedText (*child);
    }
}

void PanelBase::setWidgetVisible (juce::Component& widget, bool visible)
{
    // Hidden with its editor open, the editor would lose the focus, and a
    // caption or text box confirms what was typed when that happens.
    if (! visible && widget.isVisible())
        dropUnconfirmedText (widget);

    widget.setVisible (visible);
}

// Every bound widget and its parts stay off the keyboard focus.
void PanelBase::bind (juce::Component& widget, juce::RangedAudioParameter& parameter)
{
    keepOffTheKeyboardFocus (widget);

    Binding b;
    b.widget = &widget;
    b.parameter = &parameter;
    // Only the cast that matches the widget's kind is non-null; copyToWidget checks slider, then
    // box, then button.
    b.slider = dynamic_cast<juce::Slider*> (&widget);
    b.box = dynamic_cast<juce::ComboBox*> (&widget);
    b.button = dynamic_cast<juce::Button*> (&widget);
    b.floatParameter = dynamic_cast<juce::AudioParameterFloat*> (&parameter);
    // Bindings keep call order until setCopyBackOrder changes it.
    bindings.push_back (b);
}

// Binds and listens without styling, adding or placing the slider.
void PanelBase::bindSlider (juce::Slider& slider, juce::RangedAudioParameter& parameter)
{
    slider.addListener (this);
    bind (slider, parameter);
}

// Records the bounds for resized only; the child is not added to the panel.
void PanelBase::place (juce::Component& child, juce::Rectangle<int> bounds)
{
    placements.emplace_back (&child, bounds);
}

void PanelBase::addAndPlace (juce::Component& child, juce::Rectangle<int> bounds)
{
    keepOffTheKeyboardFocus (child);
    place (child, bounds);
    addAndMakeVisible (child);
}

CustomSliderUI& PanelBase::getSliderLookAndFeel()
{
    // Each look-and-feel is created on first use and shared by all widgets of this panel that ask
    // for it.
    if (! sliderLookAndFeel.has_value())
        sliderLookAndFeel.emplace();

    return *sliderLookAndFeel;
}

CustomComboBoxUI& PanelBase::getComboBoxLookAndFeel()
{
    if (! comboBoxLookAndFeel.has_value())
        comboBoxLookAndFeel.emplace();

    return *comboBoxLookAndFeel;
}

AnotherCustomSliderUI& PanelBase::getDepthKnobLookAndFeel()
{
    if (! depthKnobLookAndFeel.has_value())
        depthKnobLookAndFeel.emplace();

    return *depthKnobLookAndFeel;
}

//==============================================================================
void PanelBase::setUpTitle (juce::Label& title, const juce::String& text, juce::Rectangle<int> bounds, TitleLook look)
{
    title.setText (text, juce::dontSendNotification);
    // The font height comes from the look, so titles can differ in size while captions all use
    // captionFontHeight.
    title.setFont (juce::Font (look.fontHeight));

    if (look.colour.has_value())
        title.setColour (juce::Label::textColourId, *look.colour);

    title.setJustificationType (juce::Justification::centred);
    addAndPlace (title, bounds);
}

void PanelBase::setUpCaption (juce::Label& caption, const juce::String& text, juce::Rectangle<int> bounds,
                              juce::Label::Listener* editListener)
{
    caption.setText (text, juce::dontSendNotification);
    caption.setFont (juce::Font (captionFontHeight));

    // With no listener the caption stays a plain, non-editable label.
    if (editListener != nullptr)
    {
        // One click opens the editor; leaving it keeps what was typed.
        caption.setEditable (true, false, false);
        caption.addListener (editListener);
    }

    caption.setJustificationType (juce::Justification::centred);
    addAndPlace (caption, bounds);
}

void PanelBase::setUpRange (juce::Slider& slider, juce::RangedAudioParameter& parameter)
{
    const auto& range = parameter.getNormalisableRange();

    // Int parameters get rounded ends and a step of 1, with the end kept no lower than the start:
    // a -24.4..24.6 range becomes -24..25. Other parameters get a step of 0.01.
    if (dynamic_cast<juce::AudioParameterInt*> (&parameter) != nullptr)
        slider.setRange (std::round (range.start), juce::jmax (std::round (range.start), std::round (range.end)), 1.0);
    else
        slider.setRange (range.start, range.end, 0.01);

    // The starting value is set without notification, so building a widget writes nothing.
    slider.setValue (PanelParameter::read (parameter), juce::dontSendNotification);
}

void PanelBase::setUpKnob (juce::Slider& knob, juce::RangedAudioParameter& parameter, juce::Rectangle<int> bounds,
                           double doubleClickValue, KnobOptions options)
{
    knob.setLookAndFeel (&getSliderLookAndFeel());
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    setUpRange (knob, parameter);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 56, 16);
    knob.setDoubleClickReturnValue (true, doubleClickValue, juce::ModifierKeys::altModifier);

    // The skew comes after setUpRange because it is worked out from the slider's current range.
    if (options.skewMidPoint.has_value())
        knob.setSkewFactorFromMidPoint (*options.skewMidPoint);

    knob.setColour (juce::Slider::thumbColourId, juce::Colour (PanelColours::knobThumb));
    knob.setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (PanelColours::text));
    knob.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (PanelColours::knobOutline));
    knob.addListener (this);
    bind (knob, parameter);
    addAndPlace (knob, bounds);
}

void PanelBase::setUpBar (juce::Slider& bar, juce::RangedAudioParameter& parameter, juce::Rectangle<int> bounds,
                          double doubleClickValue, BarOptions options)
{
    bar.setLookAndFeel (&getSliderLookAndFeel());
    bar.setSliderStyle (juce::Slider::LinearBarVertical);
    setUpRange (bar, parameter);
    setUpTextBox (bar, options.textBoxWidth, options.textBoxHeight);

    // The bar snaps to the pointer unless the options turn that off.
    if (! options.snapsToMousePosition)
        bar.setSliderSnapsToMousePosition (false);

    bar.setDoubleClickReturnValue (true, doubleClickValue, juce::ModifierKeys::altModifier);

    if (options.skewMidPoint.has_value())
        bar.setSkewFactorFromMidPoint (*options.skewMidPoint);

    if (options.suffix.isNotEmpty())
        bar.setTextValueSuffix (options.suffix);

    bar.setColour (juce::Slider::trackColourId, juce::Colour (PanelColours::barTrack));
    bar.setColour (juce::Slider::textBoxTextColourId, juce::Colour (PanelColours::text));
    bar.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (PanelColours::textBoxBackground));
    bar.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (PanelColours::textBoxOutline));
    bar.addListener (this);
    bind (bar, parameter);
    addAndPlace (bar, bounds);
}

void PanelBase::setUpTextBox (juce::Slider& slider, int width, int height)
{
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, width, height);
    // Typed text in the box goes through readSliderText, so a leading '+' or a trailing unit is
    // accepted.
    slider.valueFromTextFunction = PanelParameter::readSliderText;
}

void PanelBase::configureComboBox (juce::ComboBox& box, juce::AudioParameterChoice& parameter,
                                   InitialSelection selection)
{
    box.setLookAndFeel (&getComboBoxLookAndFeel());
    // Item IDs start at 1 because 0 means no selection, so the item index equals the choice index.
    box.addItemList (parameter.getAllValueStrings(), 1);

    if (selection == InitialSelection::fromParameter)
        box.setSelectedItemIndex (parameter.getIndex(), juce::dontSendNotification);

    box.setJustificationType (juce::Justification::centred);
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colour (PanelColours::comboBackground));
    box.setColour (juce::ComboBox::textColourId, juce::Colour (PanelColours::text));
    box.setColour (juce::ComboBox::arrowColourId, juce::Colour (PanelColours::text));
    box.addListener (this);
    bind (box, parameter);
}

void PanelBase::setUpComboBox (juce::ComboBox& box, juce::AudioParameterChoice& parameter, juce::Rectangle<int> bounds,
                               InitialSelection selection)
{
    configureComboBox (box, parameter, selection);
    addAndPlace (box, bounds);
}

// The box is configured and bound but is neither added as a child nor placed.
void PanelBase::setUpComboBoxOnPage (juce::ComboBox& box, juce::AudioParameterChoice& parameter,
                                     InitialSelection selection)
{
    configureComboBox (box, parameter, selection);
}

std::unique_ptr<juce::Drawable> PanelBase::makeOverlaidImage (Image image, juce::Colour overlay)
{
    auto drawable = std::make_unique<juce::DrawableImage>();
    drawable->setImage (SharedDecodedImages()->get (image.data, image.size));
    drawable->setOverlayColour (overlay);
    return drawable;
}

void PanelBase::setUpToggle (juce::DrawableButton& toggle, juce::RangedAudioParameter& parameter,
                             juce::Rectangle<int> bounds, Image image, const juce::String& tooltip, ToggleLook look)
{
    const auto offImage = makeOverlaidImage (image, look.off);
    // With no on-image given, the same picture is used for both states, tinted with the on colour.
    const auto onImage = makeOverlaidImage (look.onImage.data != nullptr ? look.onImage : image, look.on);

    // No over or down images: hovering and pressing leave the picture alone.
    toggle.setImages (offImage.get(), nullptr, nullptr, nullptr, onImage.get());
    toggle.setClickingTogglesState (true);
    toggle.setTooltip (tooltip);
    toggle.addListener (this);
    bind (toggle, parameter);
    addAndPlace (toggle, bounds);
}

void PanelBase::setUpPowerButton (juce::DrawableButton& button, juce::RangedAudioParameter& power,
                                  juce::Rectangle<int> bounds)
{
    // The image is fixed; only bounds and the parameter vary between panels.
    setUpToggle (button, power, bounds, { BinaryData::power_png, BinaryData::power_pngSize },
                 "When on, DSP is performed.");
}

void PanelBase::setUpImageButton (juce::DrawableButton& button, juce::Rectangle<int> bounds, Image image,
                                  const juce::String& tooltip, juce::Colour normal, juce::Colour over,
                                  bool clickingTogglesState)
{
    // The normal image takes the given resting tint and the over image the highlight, with no
    // separate picture for the on state.
    const auto normalImage = makeOverlaidImage (image, normal);
    const auto overImage = makeOverlaidImage (image, over);

    button.setImages (normalImage.get(), overImage.get());
    button.setClickingTogglesState (clickingTogglesState);
    button.setTooltip (tooltip);
    // The panel listens, but with no binding buttonClicked writes nothing for this button.
    button.addListener (this);
    addAndPlace (button, bounds);
}

//==============================================================================
void EditableCaptionPanel::setUpEditableCaption (CustomLabel& caption, const juce::String& text,
                                                 juce::Rectangle<int> bounds)
{
    // The panel itself is the caption's listener, so confirmed text reaches labelTextChanged.
    setUpCaption (caption, text, bounds, this);
}

void EditableCaptionPanel::linkCaption (CustomLabel& caption, CustomSlider& knob, CaptionFormat format)
{
    // The knob is captured by reference and must outlive the link; hover comes from the knob's
    // isHovered field and typed text is read with readTypedNumber.
    linkCaption (caption, knob, [&knob] { return knob.isHovered; },
                 [format] (double value) { return PanelParameter::formatValue (value, format.suffix, format.zeroBand); },
                 PanelParameter::readTypedNumber);
}

void EditableCaptionPanel::linkCaption (CustomLabel& caption, juce::Slider& knob, std::function<bool()> isKnobHovered,
                                        std::function<juce::String (double)> valueText,
                                        std::function<double (const juce::String&)> textToValue)
{
    // The caption's current text becomes its own text, so the caption has to be set up before it
    // is linked.
    captionLinks.push_back ({ &caption, &knob, std::move (isKnobHovered), caption.getText(), std::move (valueText),
                              std::move (textToValue), {}, {} });
}

void EditableCaptionPanel::setCaptionOwnText (CustomLabel& caption, const juce::String& text)
{
    // Every link of the caption is updated, and the next unhovered tick shows the new text.
    for (auto& link : captionLinks)
        if (link.caption == &caption)
            link.ownText = text;
}

void EditableCaptionPanel::labelTextChanged (juce::Label* label)
{
    // Only the first link of the caption is used.
    for (auto& link : captionLinks)
    {
        if (link.caption == label)
        {
            // Synchronously, so that no timer tick puts the old value back
            // before it is written; the slider's listener writes it as one
            // gesture. Nothing is written for a non-finite reading.
            const auto value = link.textToValue (label->getText());

            if (std::isfinite (value))
                link.knob->setValue (value, juce::sendNotificationSync);

            return;
        }
    }
}

void EditableCaptionPanel::updateHoveredCaptions()
{
    for (auto& link : captionLinks)
    {
        // A caption being edited is left alone so the tick does not overwrite what is typed.
        if (link.caption->isBeingEdited())
            continue;

        auto* parameter = getParameterOf (*link.knob);
        const auto hovered = link.isKnobHovered() || link.caption->isHovered;

        if (hovered && parameter != nullptr)
        {
            const auto value = PanelParameter::read (*parameter);

            // The text is formatted again only when the value changes, and each tick shows the
            // cached text.
            if (link.lastValue != value)
            {
                link.lastValueText = link.valueText (value);
                link.lastValue = value;
            }

            link.caption->setText (link.lastValueText, juce::dontSendNotification);
        }
        else
        {
            // With neither the knob nor the caption under the pointer, or no bound parameter, the
            // caption falls back to its own text on each tick.
            link.caption->setText (link.ownText, juce::dontSendNotification);
        }
    }
}

void EditableCaptionPanel::timerCallback()
{
    // Widgets are updated first, then the captions read the parameters for their hover text.
    copyParametersToWidgets();
    updateHoveredCaptions();
}
