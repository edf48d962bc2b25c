#include "OscillatorPanels.h"
#include "PanelTestSupport.h"

using PanelTest::Binding;

namespace
{
    template <typename Panel>
    std::vector<Binding<Panel>> toneOscillatorBindings (int firstId)
    {
        return {
            { "power",      [] (Panel& p) -> juce::Component& { return p.powerButton; }, firstId + 0, 0.0, 0.0 },
            { "transpose",  [] (Panel& p) -> juce::Component& { return p.transpose; },   firstId + 1, -12.5, -12.5 },
            { "phase",      [] (Panel& p) -> juce::Component& { return p.phase; },       firstId + 2, 0.25, 0.25 },
            { "waveform",   [] (Panel& p) -> juce::Component& { return p.waveform; },    firstId + 3, 3.0, 3.0 },
            { "waveshaper", [] (Panel& p) -> juce::Component& { return p.waveshaper; },  firstId + 4, 2.0, 2.0 },
            { "shape",      [] (Panel& p) -> juce::Component& { return p.shape; },       firstId + 5, 0.8, 0.8 },
            { "modulator",  [] (Panel& p) -> juce::Component& { return p.modulator; },   firstId + 6, 4.0, 4.0 },
            { "modulation", [] (Panel& p) -> juce::Component& { return p.modulation; },  firstId + 7, 0.33, 0.33 },
            { "pan",        [] (Panel& p) -> juce::Component& { return p.pan; },         firstId + 8, 0.1, 0.1 },
            { "level",      [] (Panel& p) -> juce::Component& { return p.level; },       firstId + 9, 0.9, 0.9 },
        };
    }

    struct OscillatorPanels : public ::testing::Test
    {
        VelmoraAudioProcessor processor;
    };
}

TEST_F (OscillatorPanels, EachWidgetOfOscillator1WritesOnlyItsOwnParameter)
{
    Oscillator1Component panel (processor, processor.oscillator1Parameters);
    auto table = toneOscillatorBindings<Oscillator1Component> (0);
    table[0].written = table[0].readBack = 0.0;   // oscillator 1 is on by default
    PanelTest::checkBindingTable (processor, panel, table);
}

TEST_F (OscillatorPanels, EachWidgetOfOscillator2WritesOnlyItsOwnParameter)
{
    Oscillator2Component panel (processor, processor.oscillator2Parameters);
    auto table = toneOscillatorBindings<Oscillator2Component> (10);
    table[0].written = table[0].readBack = 1.0;   // oscillator 2 is off by default
    PanelTest::checkBindingTable (processor, panel, table);
}
