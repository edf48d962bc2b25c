#pragma once

// The shared machinery of every section panel.
//
// How a panel uses it:
//  - Derive from PanelBase (plain, non-editable captions: the information
//    panel and the lower strip's panels) or from EditableCaptionPanel
//    (captions that show their knob's value while hovered and take a typed
//    value).
//  - Declare the labels and widgets as public value members in the panel's
//    member order (PanelToggle, CustomSlider, PanelBarSlider, juce::ComboBox,
//    CustomLabel or juce::Label), so that tests and tools can drive them as a
//    user would. The look-and-feel objects live in the base: made before the
//    first widget of their kind is set up, destroyed after every widget.
//  - In the constructor, call one set-up per widget in the panel's
//    construction order; each line reads as a row of the widget table
//    (widget, parameter, bounds, text or image, double-click value, options
//    such as a skew, a text-box size or a suffix). Each set-up adds its widget
//    (so the call order is the stacking and tab order), records its bounds
//    for resized() and binds it to its parameter (float, int, bool or choice).
//    Then link each knob to its editable caption (linkCaption), name the
//    separators, give the copy-back order where it differs from the set-up
//    order (setCopyBackOrder), and start the timer last (startPanelTimer).
//  - The base does the rest. The listener callbacks write through
//    PanelParameter::write: one change gesture per user edit (a drag is one
//    gesture, begun at its first change), nothing for an unchanged or
//    non-finite value or a combo box without a selection, ints truncated
//    toward zero. The 50 ms timer copies the parameters back without
//    notification (not into a text box being typed into; a combo box only
//    when its parameter differs from what the timer last gave it), then
//    refreshes the hovered captions. A widget that already shows what the
//    tick would give it is left untouched (JUCE's setters ignore an equal
//    value, toggle state or text), so a tick that changes nothing paints
//    nothing; a panel's own steps keep it so. paint draws the separators and
//    sets the look-and-feel defaults. No widget takes the keyboard focus
//    (only the editor of a caption or text box being typed into has it), and
//    a widget that a panel's timer hides with setWidgetVisible drops text
//    typed into it and not yet confirmed. Override a callback only for
//    behaviour of the panel's own, calling the base version for the bound
//    widgets.

#include "CustomLookAndFeels.h"
#include "CustomWidgets.h"
#include "EmbeddedImages.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

//==============================================================================
// Reading and writing a parameter by its plain value, whatever its class:
// a float's value, an int's value, a bool as 0 or 1, a choice's index.
namespace PanelParameter
{
    double read (const juce::RangedAudioParameter&);

    // Whether assigning the value would change the parameter (the comparison
    // the parameter classes' assignment makes). Never true for a non-finite
    // value or a choice index below 0.
    bool wouldChange (const juce::RangedAudioParameter&, double value);

    // The parameter class's own assignment: ints truncate toward zero, bools
    // are on from 0.5, choices take the index. No gesture.
    void assign (juce::RangedAudioParameter&, double value);

    // The one write path for a user's edit: nothing for a value that changes
    // nothing or is not finite, otherwise begin, assign, end. True if written.
    bool write (juce::RangedAudioParameter&, double value);

    // Text typed as a number, read by JUCE's rule (leading number, else 0);
    // text that reads as infinite or not-a-number ("inf", "nan",
    // "information") counts as text without a number: 0.
    double readTypedNumber (const juce::String& text);

    // Text typed into a slider's own text box (its suffix already removed),
    // read as JUCE's slider reads it (leading '+' skipped, the leading run of
    // digits, points, commas and minus signs) but never as a non-finite
    // number: a run of digits too long for a double reads as 0.
    double readSliderText (const juce::String& text);

    // The value as a hovered caption shows it: two decimals and the suffix;
    // with zeroBand, -0.0049..0.0049 reads 0.00 (never -0.00).
    juce::String formatValue (double value, const juce::String& suffix, bool zeroBand);
}

//==============================================================================
// Widgets as the panels construct them.
struct PanelToggle : public juce::DrawableButton
{
    PanelToggle() : juce::DrawableButton ({}, juce::DrawableButton::ImageFitted) {}
};

struct PanelBarSlider : public juce::Slider
{
    PanelBarSlider() : juce::Slider (juce::Slider::LinearBarVertical, juce::Slider::NoTextBox) {}
};

//==============================================================================
namespace PanelColours
{
    constexpr juce::uint32 text = 0xff9f9f9f;
    constexpr juce::uint32 separator = 0x10f9f9f9;
    constexpr juce::uint32 toggleOnBackground = 0x01004012;
    constexpr juce::uint32 knobThumb = 0x01001300;
    constexpr juce::uint32 knobOutline = 0x109f9f9f;
    constexpr juce::uint32 barTrack = 0x00000000;
    constexpr juce::uint32 textBoxBackground = 0x10292929;
    constexpr juce::uint32 textBoxOutline = 0x109f9f9f;
    constexpr juce::uint32 comboBackground = 0x01000b00;
    constexpr juce::uint32 oscillator1 = 0xffcf3883;
    constexpr juce::uint32 oscillator2 = 0xff8039c7;

    const juce::Colour toggleOff = juce::Colours::white.withAlpha (0.4f);
    const juce::Colour toggleOn = juce::Colours::white.withAlpha (0.8f);
}

//==============================================================================
// Options of the widget set-ups.
struct PanelTitleLook
{
    std::optional<juce::Colour> colour;
    float fontHeight = 18.0f;
};

struct PanelKnobOptions
{
    std::optional<double> skewMidPoint;
};

struct PanelBarOptions
{
    int textBoxWidth = 56, textBoxHeight = 16;
    bool snapsToMousePosition = false;
    std::optional<double> skewMidPoint;
    juce::String suffix;
};

struct PanelImage
{
    const void* data = nullptr;
    int size = 0;
};

// Overlays of a toggle: the normal (off) and normal-on images; by default
// the same glyph, dim when off and bright when on.
struct PanelToggleLook
{
    juce::Colour off = PanelColours::toggleOff;
    juce::Colour on = PanelColours::toggleOn;
    PanelImage onImage {};   // another glyph for the on state
};

struct PanelCaptionFormat
{
    juce::String suffix;
    bool zeroBand = false;   // -0.0049..0.0049 reads 0.00
};

//==============================================================================
class PanelBase : public juce::Component,
                  public juce::Slider::Listener,
                  public juce::ComboBox::Listener,
                  public juce::Button::Listener,
                  public juce::Timer
{
public:
    static constexpr int timerIntervalMs = 50;
    static constexpr float titleFontHeight = 18.0f;
    static constexpr float captionFontHeight = 10.5f;

    ~PanelBase() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void buttonClicked (juce::Button*) override;
    void timerCallback() override;

    // On JUCE's default look-and-feel: the editor's typeface, grey label text,
    // no visible fill behind a toggle that is on. Every panel's paint does this.
    static void applyLookAndFeelDefaults (juce::Component& panel);

    // The parameter a widget writes, or nullptr.
    juce::RangedAudioParameter* getParameterOf (const juce::Component& widget) const noexcept;

    // Every widget the panel binds, with its parameter, in copy-back order;
    // this includes widgets that are not the panel's children, such as those
    // of a page shown elsewhere.
    std::vector<std::pair<juce::Component*, juce::RangedAudioParameter*>> getBoundWidgets() const;

    // Binds a slider that is not one of the panel's own children (a knob of a
    // call-out page): the panel becomes its listener, writes its parameter as
    // the other sliders do and sets it from the parameter on every tick. Its
    // set-up and its place are the caller's.
    void bindSlider (juce::Slider&, juce::RangedAudioParameter&);

    // A value text box below the slider, editable, that reads typed text as
    // every text box of the editor does (PanelParameter::readSliderText).
    static void setUpTextBox (juce::Slider&, int width, int height);

    // Keys belong to the host (its transport, its shortcuts) and to text being
    // typed: the widget and the parts it holds (a keyboard's scroll buttons)
    // neither take the keyboard focus, so that Return or Space never presses a
    // button or opens a list behind the user's back, nor hand it on with a
    // click. Every widget a panel places or binds gets this.
    static void keepOffTheKeyboardFocus (juce::Component&);

    // Shows or hides a widget that the timer swaps. Text typed into it (a
    // caption, a slider's text box) and not yet confirmed goes with it: once
    // hidden, the user can no longer see where it would be written.
    static void setWidgetVisible (juce::Component&, bool visible);

    // The button glyph with a colour laid over it. The glyph is decoded once
    // and shared (DecodedImages), while this or any other panel lives.
    static std::unique_ptr<juce::Drawable> makeOverlaidImage (PanelImage, juce::Colour);

    enum class Edge { bottom, right, left };

protected:
    PanelBase() = default;

    //==========================================================================
    // Widget set-ups. Each adds the widget, records its bounds and binds it.

    using TitleLook = PanelTitleLook;
    using KnobOptions = PanelKnobOptions;
    using BarOptions = PanelBarOptions;
    using Image = PanelImage;
    using ToggleLook = PanelToggleLook;

    void setUpTitle (juce::Label&, const juce::String& text, juce::Rectangle<int> bounds, TitleLook = {});
    void setUpCaption (juce::Label&, const juce::String& text, juce::Rectangle<int> bounds,
                       juce::Label::Listener* editListener = nullptr);

    void setUpKnob (juce::Slider&, juce::RangedAudioParameter&, juce::Rectangle<int> bounds,
                    double doubleClickValue, KnobOptions = {});

    void setUpBar (juce::Slider&, juce::RangedAudioParameter&, juce::Rectangle<int> bounds,
                   double doubleClickValue, BarOptions = {});

    enum class InitialSelection { none, fromParameter };

    void setUpComboBox (juce::ComboBox&, juce::AudioParameterChoice&, juce::Rectangle<int> bounds, InitialSelection);

    // A combo box shown on a page of its own (a call-out's content) rather
    // than on the panel: set up and bound like the panel's, neither added nor
    // placed.
    void setUpComboBoxOnPage (juce::ComboBox&, juce::AudioParameterChoice&, InitialSelection);

    void setUpToggle (juce::DrawableButton&, juce::RangedAudioParameter&, juce::Rectangle<int> bounds,
                      Image, const juce::String& tooltip, ToggleLook = {});

    void setUpPowerButton (juce::DrawableButton&, juce::RangedAudioParameter& power,
                           juce::Rectangle<int> bounds = { 8, 10, 18, 18 });

    // An image button that is not bound to a parameter: a normal image and one
    // for while the mouse is over it.
    void setUpImageButton (juce::DrawableButton&, juce::Rectangle<int> bounds, Image, const juce::String& tooltip,
                           juce::Colour normal, juce::Colour over, bool clickingTogglesState);

    // Any other child: added and placed.
    void addAndPlace (juce::Component&, juce::Rectangle<int> bounds);

    // The look-and-feel objects, made on first use and owned by the panel.
    CustomSliderUI& getSliderLookAndFeel();
    CustomComboBoxUI& getComboBoxLookAndFeel();
    AnotherCustomSliderUI& getDepthKnobLookAndFeel();

    void setSeparators (std::initializer_list<Edge>);

    // The copy-back runs in set-up order unless a panel gives its own.
    void setCopyBackOrder (std::initializer_list<const juce::Component*> widgets);
    void setCopyBackOrder (const std::vector<const juce::Component*>& widgets);

    void startPanelTimer() { startTimer (timerIntervalMs); }

    // Sets every bound widget from its parameter without notification.
    void copyParametersToWidgets();

    void paintSeparators (juce::Graphics&) const;

private:
    struct Binding
    {
        juce::Component* widget = nullptr;
        juce::RangedAudioParameter* parameter = nullptr;

        // The widget and the parameter as their classes, found once when
        // bound rather than on every tick; nullptr where they are of another.
        juce::Slider* slider = nullptr;
        juce::ComboBox* box = nullptr;
        juce::Button* button = nullptr;
        juce::AudioParameterFloat* floatParameter = nullptr;

        int lastIndexShown = -1;     // combo boxes: what the timer last set
        bool dragging = false;       // sliders: between drag start and end
        bool gestureOpen = false;    // sliders: a drag has begun a gesture
    };

    Binding* findBinding (const juce::Component*) noexcept;
    void bind (juce::Component&, juce::RangedAudioParameter&);
    void place (juce::Component&, juce::Rectangle<int>);
    // Range from the parameter (ints in whole steps, floats in 0.01), then its value.
    static void setUpRange (juce::Slider&, juce::RangedAudioParameter&);
    void configureComboBox (juce::ComboBox&, juce::AudioParameterChoice&, InitialSelection);
    static void copyToWidget (Binding&);

    // Keeps the decoded glyphs for as long as the panel lives.
    SharedDecodedImages decodedImages;

    std::optional<CustomSliderUI> sliderLookAndFeel;
    std::optional<CustomComboBoxUI> comboBoxLookAndFeel;
    std::optional<AnotherCustomSliderUI> depthKnobLookAndFeel;

    std::vector<Binding> bindings;
    std::vector<std::pair<juce::Component*, juce::Rectangle<int>>> placements;
    std::vector<Edge> separators;
};

//==============================================================================
// A panel whose knobs have captions that show the value while the knob or the
// caption is hovered, and that take a typed value.
class EditableCaptionPanel : public PanelBase,
                             public juce::Label::Listener
{
public:
    void labelTextChanged (juce::Label*) override;
    void timerCallback() override;

protected:
    using CaptionFormat = PanelCaptionFormat;

    // A caption the user can click into and type a value for its knob.
    void setUpEditableCaption (CustomLabel&, const juce::String& text, juce::Rectangle<int> bounds);

    // Links a knob to its caption: the caption shows the bound parameter's
    // value while either is hovered, and typed text sets the knob.
    void linkCaption (CustomLabel& caption, CustomSlider& knob, CaptionFormat = {});

    // The general form, for sliders of other classes, other hover rules and
    // other texts. The knob's bound parameter gives the value shown.
    void linkCaption (CustomLabel& caption, juce::Slider& knob, std::function<bool()> isKnobHovered,
                      std::function<juce::String (double)> valueText,
                      std::function<double (const juce::String&)> textToValue);

    // Changes the text a linked caption shows while not hovered.
    void setCaptionOwnText (CustomLabel& caption, const juce::String& text);

    // Refreshes every linked caption from its parameter and hover flags.
    void updateHoveredCaptions();

private:
    struct CaptionLink
    {
        CustomLabel* caption = nullptr;
        juce::Slider* knob = nullptr;
        std::function<bool()> isKnobHovered;
        juce::String ownText;
        std::function<juce::String (double)> valueText;
        std::function<double (const juce::String&)> textToValue;

        // The value text last made, and its value: a hovered caption whose
        // value holds makes no new text on each tick.
        std::optional<double> lastValue;
        juce::String lastValueText;
    };

    std::vector<CaptionLink> captionLinks;
};
