// An open editor that has nothing new to show paints nothing: its panels'
// ticks leave every widget as it is, and a change repaints only the widget
// that shows it.

#include "../panels/PanelTestSupport.h"

#include <functional>

namespace
{
    // The editor in a window at the top left of the screen with a paint
    // probe over all of it, the pointer away from it, and everything it had
    // to paint painted.
    struct QuietEditor : public PanelTest::EditorFixture
    {
        EditorTest::ScreenLock screenLock;
        EditorTest::PaintProbe probe;

        void SetUp() override
        {
            SKIP_WITHOUT_DISPLAY();
            VelmoraAudioProcessor::resetHostTempo();
            probe.cover (*editor);

            const auto opened = probe.showAndSettle (*editor, [this] { tickEveryPanel (1); });
            ASSERT_FALSE (opened.firstPaint.isEmpty()) << "the window never painted";
            ASSERT_TRUE (opened.stillPainting.isEmpty())
                << "the window kept painting " << EditorTest::describe (opened.stillPainting);
        }

        void TearDown() override
        {
            if (editor->isOnDesktop())
                editor->removeFromDesktop();

            editor->removeChildComponent (&probe);
            EditorFixture::TearDown();
            VelmoraAudioProcessor::resetHostTempo();
        }

        void tickEveryPanel (int ticks) { PanelTest::tickEveryPanel (*editor, ticks); }

        juce::Rectangle<int> areaOf (juce::Component& widget)
        {
            return editor->getLocalArea (&widget, widget.getLocalBounds());
        }
    };

    // Sets a parameter as the host does: to the value given, or back to the
    // one it held when this was made.
    std::function<void (bool)> flip (juce::RangedAudioParameter& parameter, float changed)
    {
        const auto original = parameter.getValue();

        return [&parameter, changed, original] (bool away)
        {
            parameter.setValueNotifyingHost (away ? parameter.convertTo0to1 (changed) : original);
        };
    }
}

//==============================================================================
TEST_F (QuietEditor, TicksThatChangeNothingPaintNothing)
{
    // Direct ticks of every panel, and meanwhile the editor's own timers
    // (panels, scope views, keyboard, tooltips) while the loop waits for each
    // marker.
    for (int round = 0; round < 5; ++round)
    {
        const auto ticks = EditorTest::tryPaints ([this]
        {
            tickEveryPanel (20);
            return probe.paintsUpToMarker();
        }, EditorTest::paintedNothing);

        EXPECT_TRUE (ticks.passed) << "round " << round << ": " << ticks.painted;
    }
}

TEST_F (QuietEditor, ATickAfterAChangeRepaintsOnlyTheWidgetThatShowsIt)
{
    auto& filter = panel<FilterComponent> (EditorLayout::filter);
    auto& oscillator2 = panel<Oscillator2Component> (EditorLayout::oscillator2);
    auto& glide = panel<GlideComponent> (EditorLayout::glide);
    auto& envelope1 = panel<Envelope1Component> (EditorLayout::envelope1);
    auto& velocity = panel<VelocityComponent> (EditorLayout::velocity);
    auto& information = panel<InformationComponent> (EditorLayout::information);
    auto& p = processor;

    const struct
    {
        const char* name;
        std::function<void (bool)> change;   // true: away from how the editor opened; false: back
        juce::Component& widget;
    } changes[] = {
        { "a knob", flip (*p.filterParameters.cutoff, 1000.0f), filter.cutoff },
        { "a toggle", flip (*p.oscillator2Parameters.power, p.oscillator2Parameters.power->get() ? 0.0f : 1.0f),
          oscillator2.powerButton },
        { "a combo box", flip (*p.filterParameters.type, p.filterParameters.type->getIndex() == 2 ? 1.0f : 2.0f),
          filter.type },
        { "a bar's text box", flip (*p.glideParameters.time, 250.0f), glide.time },
        { "an envelope's destination button", flip (*p.envelope1Parameters.filterCutoffDepth, 50.0f),
          envelope1.destinations.getButton() },
        { "a performance source's destination button", flip (*p.velocityParameters.filterCutoffDepth, 50.0f),
          velocity.getDestinationButton() },
        { "the tempo readout",
          [] (bool away)
          {
              if (away)
                  VelmoraAudioProcessor::storeHostTempo (97.5);
              else
                  VelmoraAudioProcessor::resetHostTempo();
          },
          information.tempoReadout },
        { "a hovered caption", [&] (bool away) { filter.cutoff.isHovered = away; },
          filter.labels[FilterComponent::cutoffCaption] },
    };

    for (auto& c : changes)
    {
        SCOPED_TRACE (c.name);
        const auto area = areaOf (c.widget);

        for (bool away : { true, false })
        {
            SCOPED_TRACE (away ? "changed" : "changed back");

            const auto shown = EditorTest::tryPaints ([&]
            {
                c.change (away);
                tickEveryPanel (1);
                return probe.nextPaint();
            },
            [&] (const juce::RectangleList<int>& painted)
            {
                return painted.getBounds().intersects (area) && area.contains (painted.getBounds());
            },
            [&]
            {
                c.change (! away);
                probe.settle ([this] { tickEveryPanel (1); });
            });

            EXPECT_TRUE (shown.passed) << shown.painted << "the widget is at " << area.toString();

            // Once shown, the change paints nothing more.
            const auto after = EditorTest::tryPaints ([this]
            {
                tickEveryPanel (5);
                return probe.paintsUpToMarker();
            }, EditorTest::paintedNothing);

            EXPECT_TRUE (after.passed) << "then: " << after.painted;
        }
    }
}
