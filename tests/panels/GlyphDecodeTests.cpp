// The button glyphs are decoded once for the editors open together, never on
// a tick, and freed with the last editor.

#include "EmbeddedImages.h"
#include "PanelTestSupport.h"

#include <memory>

namespace
{
    // JUCE hands the caller ownership of the editor it creates, so it goes straight into a
    // unique_ptr; if the editor is not a VelmoraAudioProcessorEditor the cast gives null, and the
    // test's ASSERT_NE stops there.
    std::unique_ptr<VelmoraAudioProcessorEditor> openEditor (VelmoraAudioProcessor& processor)
    {
        return std::unique_ptr<VelmoraAudioProcessorEditor> (
            dynamic_cast<VelmoraAudioProcessorEditor*> (processor.createEditorIfNeeded()));
    }

    using PanelTest::tickEveryPanel;
    using PanelTest::restingAlpha;
}

TEST (GlyphDecoding, EachGlyphOnceForTheOpenEditorsAndNoneOnTheirTicks)
{
    VelmoraAudioProcessor processor, secondProcessor;
    // The decode count is read as a difference from here, so decodes made by earlier tests in the
    // same run do not count.
    const auto atStart = DecodedImages::getNumDecodes();

    auto editor = openEditor (processor);
    ASSERT_NE (editor, nullptr);
    // namedResourceListSize is the number of embedded resources, so a glyph decoded twice or
    // skipped changes the difference.
    EXPECT_EQ (DecodedImages::getNumDecodes() - atStart, BinaryData::namedResourceListSize)
        << "every one of the embedded glyphs, each once";
    const auto opened = DecodedImages::getNumDecodes();

    // The eight modulation sources' buttons, whose tint follows their depths;
    // every other panel's images hold.
    auto& p = processor;
    // Looks up the panel the editor holds in a layout slot; the casts below to reference types
    // throw std::bad_cast if a slot holds another kind of panel.
    auto sourcePanel = [&] (EditorLayout::Slot slot) -> juce::Component& { return *editor->getChildInSlot (slot); };
    const struct { const char* name; juce::AudioParameterFloat* depth; juce::DrawableButton& button; } sources[] = {
        { "envelope 1", p.envelope1Parameters.filterCutoffDepth,
          dynamic_cast<EnvelopeComponent&> (sourcePanel (EditorLayout::envelope1)).destinations.getButton() },
        { "envelope 2", p.envelope2Parameters.filterCutoffDepth,
          dynamic_cast<EnvelopeComponent&> (sourcePanel (EditorLayout::envelope2)).destinations.getButton() },
        { "LFO 1", p.lfo1Parameters.filterCutoffDepth,
          dynamic_cast<LFOComponent&> (sourcePanel (EditorLayout::lfo1)).destinations.getButton() },
        { "LFO 2", p.lfo2Parameters.filterCutoffDepth,
          dynamic_cast<LFOComponent&> (sourcePanel (EditorLayout::lfo2)).destinations.getButton() },
        { "velocity", p.velocityParameters.filterCutoffDepth,
          dynamic_cast<ModulationSourceComponent&> (sourcePanel (EditorLayout::velocity)).getDestinationButton() },
        { "aftertouch", p.aftertouchParameters.filterCutoffDepth,
          dynamic_cast<ModulationSourceComponent&> (sourcePanel (EditorLayout::aftertouch)).getDestinationButton() },
        { "controller 1", p.controller1Parameters.filterCutoffDepth,
          dynamic_cast<ModulationSourceComponent&> (sourcePanel (EditorLayout::controller1)).getDestinationButton() },
        { "controller 2", p.controller2Parameters.filterCutoffDepth,
          dynamic_cast<ModulationSourceComponent&> (sourcePanel (EditorLayout::controller2)).getDestinationButton() },
    };

    // Even rounds route each source with a depth of 50 and odd rounds clear it to 0, so over four
    // rounds every button's tint is switched on and off twice.
    for (int round = 0; round < 4; ++round)
    {
        const bool routed = round % 2 == 0;

        for (auto& source : sources)
        {
            SCOPED_TRACE (juce::String (source.name) + ", round " + juce::String (round));
            ASSERT_NE (source.depth, nullptr);
            *source.depth = routed ? 50.0f : 0.0f;

            // Five ticks of every panel per change, forty per round, give any decode a tick might
            // make many chances to show in the final count.
            for (int tick = 0; tick < 5; ++tick)
                tickEveryPanel (*editor);

            EXPECT_FLOAT_EQ (restingAlpha (source.button), routed ? 0.8f : 0.4f);
        }
    }

    EXPECT_EQ (DecodedImages::getNumDecodes(), opened) << "ticks decoded glyphs";

    // A second editor open at the same time uses the same pictures.
    auto second = openEditor (secondProcessor);
    tickEveryPanel (*second);
    // The second editor runs on its own processor, yet opening and ticking it adds no decode.
    EXPECT_EQ (DecodedImages::getNumDecodes(), opened);

    // With both closed the pictures are gone: the next editor decodes them anew.
    EditorTest::closeEditor (editor);
    EditorTest::closeEditor (second);
    // Reopening on the first processor once both editors are closed must decode the full set
    // again, one per resource.
    auto third = openEditor (processor);
    EXPECT_EQ (DecodedImages::getNumDecodes() - opened, BinaryData::namedResourceListSize);
    EditorTest::closeEditor (third);
}
