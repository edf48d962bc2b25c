/*
 * Checks, with the shared binding-table helper, that each widget on the oscillator, drive, filter
 * and output panels writes only its own parameter. Each test builds one panel on a fresh
 * processor. A row names a widget, reaches it through a WIDGET accessor, and gives the parameter
 * ID, the value written and the value expected back. Across the tests the IDs run without gaps,
 * from 0 for oscillator 1's power to 44 for the output gain.
 */
#include "OscillatorPanels.h"
#include "PanelTestSupport.h"
#include "SignalChainPanels.h"

using PanelTest::Binding;

// The widget of a binding row, by member name.
#define WIDGET(member) [] (auto& p) -> juce::Component& { return p.member; }

namespace
{
    // Oscillators 1 and 2 have the same ten widgets in the same order, so one table serves both,
    // offset by firstId: 0 gives IDs 0 to 9 and 10 gives 10 to 19. The power value is passed in
    // because the two calls write different values, 0 for oscillator 1 and 1 for oscillator 2.
    template <typename Panel>
    std::vector<Binding<Panel>> toneOscillatorBindings (int firstId, double powerWritten)
    {
        return {
            { "power",      WIDGET (powerButton), firstId + 0, powerWritten, powerWritten },
            { "transpose",  WIDGET (transpose),   firstId + 1, -12.5, -12.5 },
            { "phase",      WIDGET (phase),       firstId + 2, 0.25, 0.25 },
            { "waveform",   WIDGET (waveform),    firstId + 3, 3.0, 3.0 },
            { "waveshaper", WIDGET (waveshaper),  firstId + 4, 2.0, 2.0 },
            { "shape",      WIDGET (shape),       firstId + 5, 0.8, 0.8 },
            { "modulator",  WIDGET (modulator),   firstId + 6, 4.0, 4.0 },
            { "modulation", WIDGET (modulation),  firstId + 7, 0.33, 0.33 },
            { "pan",        WIDGET (pan),         firstId + 8, 0.1, 0.1 },
            { "level",      WIDGET (level),       firstId + 9, 0.9, 0.9 },
        };
    }

    // Holds only the processor. Each test builds its own panel, so no panel outlives its test.
    struct SignalChainPanels : public ::testing::Test
    {
        VelmoraAudioProcessor processor;
    };
}

TEST_F (SignalChainPanels, EachWidgetOfOscillator1WritesOnlyItsOwnParameter)
{
    Oscillator1Component panel (processor, processor.oscillator1Parameters);
    PanelTest::checkBindingTable (processor, panel, toneOscillatorBindings<Oscillator1Component> (0, 0.0));
}

TEST_F (SignalChainPanels, EachWidgetOfOscillator2WritesOnlyItsOwnParameter)
{
    Oscillator2Component panel (processor, processor.oscillator2Parameters);
    PanelTest::checkBindingTable (processor, panel, toneOscillatorBindings<Oscillator2Component> (10, 1.0));
}

TEST_F (SignalChainPanels, EachWidgetOfOscillator3WritesOnlyItsOwnParameter)
{
    Oscillator3Component panel (processor, processor.oscillator3Parameters);
    // Oscillator 3 has six widgets and puts waveform before transpose, so the shared table does
    // not fit and its rows are listed here.
    PanelTest::checkBindingTable<Oscillator3Component> (processor, panel, {
        { "power",     WIDGET (powerButton), 20, 1.0, 1.0 },
        { "waveform",  WIDGET (waveform),    21, 3.0, 3.0 },
        { "transpose", WIDGET (transpose),   22, 7.0, 7.0 },
        { "phase",     WIDGET (phase),       23, 0.75, 0.75 },
        { "pan",       WIDGET (pan),         24, 0.0, 0.0 },
        { "level",     WIDGET (level),       25, 1.0, 1.0 },
    });
}

TEST_F (SignalChainPanels, EachWidgetOfOscillator4WritesOnlyItsOwnParameter)
{
    Oscillator4Component panel (processor, processor.oscillator4Parameters);
    // Oscillator 4 continues at 26, right after oscillator 3's last ID, 25.
    PanelTest::checkBindingTable<Oscillator4Component> (processor, panel, {
        { "power",       WIDGET (powerButton), 26, 1.0, 1.0 },
        { "filter type", WIDGET (filterType),  27, 1.0, 1.0 },    // on: "HP 6dB"
        { "cutoff",      WIDGET (cutoff),      28, 1000.0, 1000.0 },
        { "pan",         WIDGET (pan),         29, 0.2, 0.2 },
        { "level",       WIDGET (level),       30, 0.7, 0.7 },
    });
}

TEST_F (SignalChainPanels, EachWidgetOfTheDriveFilterAndOutputPanelsWritesOnlyItsOwnParameter)
{
    DriveComponent drive (processor, processor.driveParameters);
    PanelTest::checkBindingTable<DriveComponent> (processor, drive, {
        { "gain",     WIDGET (gain),     31, 12.34, 12.34 },
        { "backward", WIDGET (backward), 32, 1.0, 1.0 },
    });

    FilterComponent filter (processor, processor.filterParameters);
    // Filter IDs continue at 33, after the drive's 31 and 32. Its four oscillator toggles take the
    // last four, 40 to 43.
    PanelTest::checkBindingTable<FilterComponent> (processor, filter, {
        { "power",        WIDGET (powerButton), 33, 0.0, 0.0 },
        { "type",         WIDGET (type),        34, 9.0, 9.0 },    // "HS 12dB"
        { "cutoff",       WIDGET (cutoff),      35, 250.0, 250.0 },
        { "resonance",    WIDGET (resonance),   36, 0.6, 0.6 },
        { "gain",         WIDGET (gain),        37, -6.5, -6.5 },
        { "mix",          WIDGET (mix),         38, 0.4, 0.4 },
        { "keyfollow",    WIDGET (keyfollow),   39, 0.0, 0.0 },
        { "oscillator 1", WIDGET (oscillator1), 40, 0.0, 0.0 },
        { "oscillator 2", WIDGET (oscillator2), 41, 0.0, 0.0 },
        { "oscillator 3", WIDGET (oscillator3), 42, 0.0, 0.0 },
        { "oscillator 4", WIDGET (oscillator4), 43, 0.0, 0.0 },
    });

    // The output panel is built from its parameter group alone, without the processor, yet it is
    // checked against the processor's parameters like the other panels.
    OutputComponent output (processor.outputParameters);
    PanelTest::checkBindingTable<OutputComponent> (processor, output, {
        { "gain", WIDGET (gain), 44, -12.0, -12.0 },
    });
}
