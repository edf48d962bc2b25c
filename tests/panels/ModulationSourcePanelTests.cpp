/*
 * Tests the four modulation-source panels (velocity, aftertouch and two controllers), all built on
 * one processor. The tests cover which parameter each widget writes, where the widgets sit, and
 * how the destination button's tint and toggle follow the parameters. The fixture's panels() table
 * gives each panel a name, the parameter ID of its first depth and, for the two controller panels,
 * the controller-number parameter, so most tests loop over it. No timer runs here. Each test calls
 * timerCallback() itself to make a panel read the processor, so every check that follows a
 * parameter change comes after such a call.
 */
#include "ModulationSourcePanels.h"
#include "PanelTestSupport.h"

using PanelTest::Binding;
using PanelTest::textBoxOf;
namespace D = ModulationDestination;

namespace
{
    // A new fixture is built for each test, so parameter values set in one test never reach
    // another. Members are initialised in declaration order, so the processor exists before the
    // panels that take references to it and to its parameter groups.
    struct ModulationSourcePanels : public ::testing::Test
    {
        VelmoraAudioProcessor processor;
        VelocityComponent velocity { processor, processor.velocityParameters };
        AftertouchComponent aftertouch { processor, processor.aftertouchParameters };
        Controller1Component controller1 { processor, processor.controller1Parameters };
        Controller2Component controller2 { processor, processor.controller2Parameters };

        // One row per panel for the loops. controllerNumber is null for panels without a
        // controller number, and that is how the tests tell the two kinds apart.
        struct Row
        {
            const char* name;
            ModulationSourceComponent& panel;
            int firstDepthId;
            juce::AudioParameterInt* controllerNumber;
        };

        std::vector<Row> panels()
        {
            // Depth IDs run in blocks of 32. Velocity takes 225 to 256 and aftertouch 257 to 288.
            // Controller 1 has its number at 289 and depths 290 to 321, and controller 2 its
            // number at 322 and depths from 323. This matches the firstDepthId - 1 that bindingsOf
            // uses for the controller number.
            return { { "velocity", velocity, 225, nullptr },
                     { "aftertouch", aftertouch, 257, nullptr },
                     { "controller 1", controller1, 290, processor.controller1Parameters.ccNumber },
                     { "controller 2", controller2, 323, processor.controller2Parameters.ccNumber } };
        }
    };

    // The white overlay of the destination button's resting and hovered
    // images: 0.8 bright, 0.4 dim.
    float alphaOf (juce::Drawable* image)
    {
        // Returns -1 when the image is not a DrawableImage. No comparison with 0.4 or 0.8 accepts
        // that value, so a wrong image type fails the test instead of crashing it.
        auto* drawable = dynamic_cast<juce::DrawableImage*> (image);
        return drawable != nullptr ? drawable->getOverlayColour().getFloatAlpha() : -1.0f;
    }


    // The controller number where the panel has one, and the first, a middle
    // and the last depth of its page.
    std::vector<Binding<ModulationSourceComponent>> bindingsOf (int firstDepthId, bool hasControllerNumber)
    {
        using Panel = ModulationSourceComponent;
        // For a destination index, builds an accessor that finds that destination's knob on
        // whichever panel the binding table is checked against.
        auto knob = [] (int d) { return [d] (Panel& p) -> juce::Component& { return *p.destinations.getKnob (d); }; };
        std::vector<Binding<Panel>> rows;

        if (hasControllerNumber)   // a fraction lands on the nearest whole number
            rows.push_back ({ "controller number", [] (Panel& p) -> juce::Component& { return p.controllerNumber; },
                              firstDepthId - 1, 63.6, 64.0 });

        // Offsets 0, 15 and 31 pick the first, a middle and the last of the 32 depths. With
        // velocity's 225 these are IDs 225, 240 and 256.
        rows.push_back ({ "Oscillator 1 Transpose", knob (D::oscillator1Transpose), firstDepthId, -37.5, -37.5 });
        rows.push_back ({ "Oscillator 3 Level", knob (D::oscillator3Level), firstDepthId + 15, 12.34, 12.34 });
        rows.push_back ({ "LFO 2 Level", knob (D::lfo2Level), firstDepthId + 31, 100.0, 100.0 });
        return rows;
    }
}

TEST_F (ModulationSourcePanels, EachWidgetWritesOnlyItsOwnParameter)
{
    for (auto& row : panels())
    {
        SCOPED_TRACE (row.name);
        // The controller-number row is added only where the fixture gives a controller-number
        // parameter, so velocity and aftertouch are checked on their depths alone.
        PanelTest::checkBindingTable (processor, row.panel, bindingsOf (row.firstDepthId, row.controllerNumber != nullptr));
        EXPECT_EQ (row.panel.destinations.getNumKnobs(), 32);

        // A typed depth beyond the range lands on its end.
        auto& knob = *row.panel.destinations.getKnob (D::filterCutoff);
        // sendNotificationSync runs the text box's listeners before setText returns, so the depth
        // is already written when the next line reads it.
        textBoxOf (knob)->setText ("150", juce::sendNotificationSync);
        EXPECT_EQ (row.panel.destinations.getDepth (D::filterCutoff)->get(), 100.0f);
        // After clamping, the box shows the stored value again, with two decimals and the percent
        // suffix.
        EXPECT_EQ (textBoxOf (knob)->getText(), "100.00 %");
    }

    // The controller numbers are whole numbers from 0 to 127.
    for (auto* slider : { &controller1.controllerNumber, &controller2.controllerNumber })
    {
        EXPECT_EQ (slider->getRange(), juce::Range<double> (0.0, 127.0));
        EXPECT_EQ (slider->getInterval(), 1.0);
        // Double-clicking a controller number returns it to 0, the value that the toggle test
        // below shows leaves the button off.
        EXPECT_EQ (slider->getDoubleClickReturnValue(), 0.0);
        textBoxOf (*slider)->setText ("300", juce::sendNotificationSync);
        EXPECT_EQ (textBoxOf (*slider)->getText(), "127");
    }

    // These checks come after the loop and show that the clamp to 127 reached the processor's
    // parameters, not only the text boxes.
    EXPECT_EQ (processor.controller1Parameters.ccNumber->get(), 127);
    EXPECT_EQ (processor.controller2Parameters.ccNumber->get(), 127);
}

TEST_F (ModulationSourcePanels, WidgetsStandWhereTheirPanelPutsThem)
{
    const struct
    {
        ModulationSourceComponent& panel;
        int width;
        const char* caption;
        juce::Rectangle<int> button;
        const char* tooltip;
        bool hasNumber;
    } rows[] = {
        { velocity, 56, "Velocity", { 19, 67, 18, 18 }, "Specifies the destination for Velocity modulation.", false },
        { aftertouch, 56, "Aftertouch", { 19, 67, 18, 18 }, "Specifies the destination for Aftertouch modulation.", false },
        { controller1, 56, "CC#", { 19, 75, 18, 18 }, "Specifies the destination for CC modulation.", true },
        { controller2, 64, "CC#", { 19, 75, 18, 18 }, "Specifies the destination for CC modulation.", true },
    };

    for (auto& row : rows)
    {
        SCOPED_TRACE (row.caption);
        auto& panel = row.panel;
        // Controller 2 is 8 pixels wider than the rest. The caption bounds checked below still
        // come out 56 wide on every panel, so the extra width goes to none of them.
        panel.setBounds (0, 0, row.width, 112);

        EXPECT_EQ (panel.caption.getText(), row.caption);
        EXPECT_EQ (panel.caption.getBounds(), juce::Rectangle<int> (0, 40, 56, 16));
        EXPECT_EQ (panel.getDestinationButton().getBounds(), row.button);
        EXPECT_EQ (panel.getDestinationButton().getTooltip(), row.tooltip);
        // The controller-number slider is a member of every panel, but only the controller panels
        // add it as a child.
        EXPECT_EQ (panel.controllerNumber.getParentComponent() == &panel, row.hasNumber);

        if (row.hasNumber)
        {
            EXPECT_EQ (panel.controllerNumber.getBounds(), juce::Rectangle<int> (1, 59, 54, 16));
        }

        // The page is laid out when it opens. Its "LFO 2 Pulsewidth" knob
        // stands right under its caption.
        auto& page = panel.destinations;
        // The knobs already exist (the binding test above reaches them) but sit on no page until
        // layOut runs.
        EXPECT_EQ (page.getPage().getNumChildComponents(), 0);
        page.layOut();
        // 1 + 10 + 2 * 32 gives 75 children once the page is laid out.
        EXPECT_EQ (page.getPage().getNumChildComponents(), 1 + 10 + 2 * 32);
        EXPECT_EQ (page.getKnob (D::lfo2Pulsewidth)->getBounds(), juce::Rectangle<int> (648, 192, 56, 56));
        EXPECT_EQ (page.getCaption (D::lfo2Pulsewidth)->getBounds(), juce::Rectangle<int> (648, 176, 56, 16));
        // Suffixes are set per destination: no suffix for the transpose depth, a percent sign for
        // the phase depth.
        EXPECT_EQ (page.getKnob (D::oscillator1Transpose)->getTextValueSuffix(), "");
        EXPECT_EQ (page.getKnob (D::oscillator1Phase)->getTextValueSuffix(), " %");
    }

    // Only the last panel of the strip draws the separator at its right edge.
    const auto withSeparator = controller2.createComponentSnapshot ({ 63, 56, 1, 1 }, false);
    const auto without = controller1.createComponentSnapshot ({ 55, 56, 1, 1 }, false);
    EXPECT_GT (withSeparator.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (without.getPixelAt (0, 0).getAlpha(), 0);
}

TEST_F (ModulationSourcePanels, TheButtonIsBrightWhileAnyDepthIsSet)
{
    const auto dim = 0.4f, bright = 0.8f;

    const struct { int destination; float depth; bool routed; } cases[] = {
        { D::oscillator1Transpose, 0.0f, false },
        { D::oscillator1Transpose, 0.01f, true },
        { D::oscillator3Level, -0.02f, true },
        { D::lfo2Level, -0.01f, true },   // stored as about -0.0100021, below -0.01
        { D::lfo2Level, 100.0f, true },
        { D::oscillator4Cutoff, -100.0f, true },
    };

    for (auto& row : panels())
    {
        auto& button = row.panel.getDestinationButton();

        // Each case sets one depth, checks the tint, then zeroes it again, so exactly one depth is
        // non-zero at each check.
        for (auto& c : cases)
        {
            SCOPED_TRACE (juce::String (row.name) + ": " + juce::String (c.destination) + " at " + juce::String (c.depth));
            auto& depth = *row.panel.destinations.getDepth (c.destination);
            // Assigning to the parameter writes the processor directly, as a host would. The panel
            // sees the change only at the next timerCallback.
            depth = c.depth;
            row.panel.timerCallback();
            EXPECT_FLOAT_EQ (alphaOf (button.getNormalImage()), c.routed ? bright : dim);
            // The hovered image is bright whether or not anything is routed.
            EXPECT_FLOAT_EQ (alphaOf (button.getOverImage()), bright);

            // Without this reset, an earlier routed depth would keep the button bright in the next
            // case.
            depth = 0.0f;
            row.panel.timerCallback();
            EXPECT_FLOAT_EQ (alphaOf (button.getNormalImage()), dim);
        }

        // The controller number alone routes nothing.
        if (row.controllerNumber != nullptr)
        {
            *row.controllerNumber = 7;
            // The 7 stays set only for this test, because each test gets a new fixture.
            row.panel.timerCallback();
            EXPECT_FLOAT_EQ (alphaOf (button.getNormalImage()), dim);
        }
    }
}

TEST_F (ModulationSourcePanels, TheButtonGetsNewImagesOnlyWhenItsTintChanges)
{
    auto& button = velocity.getDestinationButton();
    // Image pointers are compared, not pixels. The same pointer after two ticks shows the panel
    // rebuilt nothing while the tint stayed dim.
    auto* const initial = button.getNormalImage();

    velocity.timerCallback();
    velocity.timerCallback();
    EXPECT_EQ (button.getNormalImage(), initial);

    *processor.velocityParameters.filterGainDepth = 50.0f;
    velocity.timerCallback();
    auto* const routed = button.getNormalImage();
    EXPECT_NE (routed, initial);

    *processor.velocityParameters.oscillator1PhaseDepth = -7.0f;   // still routed
    velocity.timerCallback();
    // A second non-zero depth keeps the tint bright, so the images stay the same objects.
    EXPECT_EQ (button.getNormalImage(), routed);
}

TEST_F (ModulationSourcePanels, ControllerButtonsAreOnWhileANumberIsChosen)
{
    for (auto& row : panels())
    {
        SCOPED_TRACE (row.name);
        auto& button = row.panel.getDestinationButton();
        // Every panel's button toggles on click, including those whose state nothing else sets.
        EXPECT_TRUE (button.getClickingTogglesState());

        if (row.controllerNumber == nullptr)
        {
            // Nothing sets the state of the velocity and aftertouch buttons.
            button.setToggleState (true, juce::dontSendNotification);
            row.panel.timerCallback();
            EXPECT_TRUE (button.getToggleState());
            continue;
        }

        // The sequence ends back at 0 to check that the button turns off as well as on. Each tick
        // also moves the panel's number slider to the parameter's value.
        for (auto [value, on] : { std::pair { 0, false }, { 1, true }, { 127, true }, { 0, false } })
        {
            *row.controllerNumber = value;
            row.panel.timerCallback();
            EXPECT_EQ (button.getToggleState(), on) << value;
            EXPECT_EQ (row.panel.controllerNumber.getValue(), (double) value);
        }
    }
}
