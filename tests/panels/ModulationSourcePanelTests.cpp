#include "ModulationSourcePanels.h"
#include "PanelTestSupport.h"

using PanelTest::Binding;

namespace
{
    struct ModulationSourcePanels : public ::testing::Test
    {
        VelmoraAudioProcessor processor;

        // The alpha of the white overlay of the destination button's resting
        // image: 0.8 bright, 0.4 dim.
        static float restingAlpha (ModulationSourceComponent& panel)
        {
            auto* image = dynamic_cast<juce::DrawableImage*> (panel.destinationButton.getNormalImage());
            return image != nullptr ? image->getOverlayColour().getFloatAlpha() : -1.0f;
        }

        static float overAlpha (ModulationSourceComponent& panel)
        {
            auto* image = dynamic_cast<juce::DrawableImage*> (panel.destinationButton.getOverImage());
            return image != nullptr ? image->getOverlayColour().getFloatAlpha() : -1.0f;
        }
    };

    template <typename Panel>
    Binding<Panel> controllerNumberRow (int id)
    {
        // A fraction snaps to the nearest whole number.
        return { "controller number", [] (Panel& p) -> juce::Component& { return p.controllerNumber; }, id, 63.6, 64.0 };
    }
}

TEST_F (ModulationSourcePanels, ControllerNumberSlidersWriteWholeNumbersFrom0To127)
{
    Controller1Component controller1 (processor, processor.controller1Parameters);
    Controller2Component controller2 (processor, processor.controller2Parameters);

    for (auto* slider : { &controller1.controllerNumber, &controller2.controllerNumber })
    {
        EXPECT_EQ (slider->getMinimum(), 0.0);
        EXPECT_EQ (slider->getMaximum(), 127.0);
        EXPECT_EQ (slider->getInterval(), 1.0);
        EXPECT_EQ (slider->getDoubleClickReturnValue(), 0.0);
        EXPECT_EQ (slider->getTextFromValue (slider->getValue()), "0");
    }

    PanelTest::checkBindingTable<Controller1Component> (processor, controller1,
                                                        { controllerNumberRow<Controller1Component> (289) });
    PanelTest::checkBindingTable<Controller2Component> (processor, controller2,
                                                        { controllerNumberRow<Controller2Component> (322) });
}

TEST_F (ModulationSourcePanels, WidgetsStandWhereTheirPanelPutsThem)
{
    VelocityComponent velocity (processor, processor.velocityParameters);
    AftertouchComponent aftertouch (processor, processor.aftertouchParameters);
    Controller1Component controller1 (processor, processor.controller1Parameters);
    Controller2Component controller2 (processor, processor.controller2Parameters);

    const struct
    {
        ModulationSourceComponent* panel;
        int width;
        const char* caption;
        juce::Rectangle<int> button;
        const char* tooltip;
        bool hasNumber;
    } rows[] = {
        { &velocity, 56, "Velocity", { 19, 67, 18, 18 }, "Specifies the destination for Velocity modulation.", false },
        { &aftertouch, 56, "Aftertouch", { 19, 67, 18, 18 }, "Specifies the destination for Aftertouch modulation.", false },
        { &controller1, 56, "CC#", { 19, 75, 18, 18 }, "Specifies the destination for CC modulation.", true },
        { &controller2, 64, "CC#", { 19, 75, 18, 18 }, "Specifies the destination for CC modulation.", true },
    };

    for (auto& row : rows)
    {
        SCOPED_TRACE (row.caption);
        auto& panel = *row.panel;
        panel.setBounds (0, 0, row.width, 112);

        EXPECT_EQ (panel.caption.getText(), row.caption);
        EXPECT_EQ (panel.caption.getBounds(), juce::Rectangle<int> (0, 40, 56, 16));
        EXPECT_EQ (panel.destinationButton.getBounds(), row.button);
        EXPECT_EQ (panel.destinationButton.getTooltip(), row.tooltip);
        EXPECT_EQ (panel.controllerNumber.getParentComponent() == &panel, row.hasNumber);

        if (row.hasNumber)
        {
            EXPECT_EQ (panel.controllerNumber.getBounds(), juce::Rectangle<int> (1, 59, 54, 16));
        }
    }

    // Only the last panel of the strip draws the separator at its right edge.
    controller2.setBounds (0, 0, 64, 112);
    controller1.setBounds (0, 0, 56, 112);
    const auto withSeparator = controller2.createComponentSnapshot ({ 63, 56, 1, 1 }, false);
    const auto without = controller1.createComponentSnapshot ({ 55, 56, 1, 1 }, false);
    EXPECT_GT (withSeparator.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (without.getPixelAt (0, 0).getAlpha(), 0);
}

TEST_F (ModulationSourcePanels, TheButtonIsBrightWhileAnyDepthIsSet)
{
    Controller2Component panel (processor, processor.controller2Parameters);
    const auto dim = 0.4f, bright = 0.8f;

    const struct { int destination; float depth; bool routed; } cases[] = {
        { 0, 0.0f, false },
        { 0, 0.01f, true },
        { 15, -0.02f, true },
        // Stored as about -0.0100021, which is below -0.01.
        { 31, -0.01f, true },
        { 31, 100.0f, true },
        { 16, -100.0f, true },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.destination) + " at " + juce::String (c.depth));
        auto& depth = panel.getDepthParameter (c.destination);
        depth = c.depth;

        if (c.depth == -0.01f)
        {
            EXPECT_LT ((double) depth.get(), -0.01);
        }

        panel.timerCallback();
        EXPECT_FLOAT_EQ (restingAlpha (panel), c.routed ? bright : dim);
        EXPECT_FLOAT_EQ (overAlpha (panel), bright);

        depth = 0.0f;
        panel.timerCallback();
        EXPECT_FLOAT_EQ (restingAlpha (panel), dim);
    }

    // The controller number alone routes nothing.
    *processor.controller2Parameters.ccNumber = 7;
    panel.timerCallback();
    EXPECT_FLOAT_EQ (restingAlpha (panel), dim);
}

TEST_F (ModulationSourcePanels, TheButtonsImagesAreReplacedOnlyWhenItsLookChanges)
{
    VelocityComponent panel (processor, processor.velocityParameters);
    auto* const initial = panel.destinationButton.getNormalImage();

    panel.timerCallback();
    panel.timerCallback();
    EXPECT_EQ (panel.destinationButton.getNormalImage(), initial);

    panel.getDepthParameter (20) = 50.0f;
    panel.timerCallback();
    auto* const routed = panel.destinationButton.getNormalImage();
    EXPECT_NE (routed, initial);

    panel.getDepthParameter (3) = -7.0f;   // still routed: same look
    panel.timerCallback();
    EXPECT_EQ (panel.destinationButton.getNormalImage(), routed);
}

TEST_F (ModulationSourcePanels, ControllerButtonsAreOnWhileANumberIsChosen)
{
    Controller1Component panel (processor, processor.controller1Parameters);
    auto& number = *processor.controller1Parameters.ccNumber;

    for (auto [value, on] : { std::pair { 0, false }, { 1, true }, { 127, true }, { 0, false } })
    {
        number = value;
        panel.timerCallback();
        EXPECT_EQ (panel.destinationButton.getToggleState(), on) << value;
        EXPECT_EQ (panel.controllerNumber.getValue(), (double) value);
    }
}
