// The information panel: tempo readout, factory reset and about box.

#include "InformationComponent.h"
#include "PanelTestSupport.h"

#include <memory>

using PanelTest::ParameterLog;

namespace
{
    // Counts the processor's requests that the host refresh its display.
    struct DisplayRefreshCounter : public juce::AudioProcessorListener
    {
        // Bumped only by audioProcessorChanged; parameter value changes are ignored here because
        // ParameterLog records those.
        int refreshes = 0;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override { ++refreshes; }
    };

    // Each test gets a fresh processor and an information panel sized 200 by 192, the size the
    // layout test's expected bounds are measured in.
    struct InformationPanel : public ::testing::Test
    {
        VelmoraAudioProcessor processor;
        std::unique_ptr<InformationComponent> panel;

        void SetUp() override
        {
            // The host tempo is reached through static calls rather than through this processor,
            // so it is reset before and after each test to keep one test's tempo out of the next;
            // the readout test expects 120.00 BPM at the start.
            VelmoraAudioProcessor::resetHostTempo();
            auto& p = processor;
            panel = std::make_unique<InformationComponent> (p, p.oscillator1Parameters, p.oscillator2Parameters,
                p.oscillator3Parameters, p.oscillator4Parameters, p.driveParameters, p.filterParameters,
                p.outputParameters, p.glideParameters, p.voicingParameters, p.unisonParameters,
                p.pitchwheelParameters, p.velocityParameters, p.aftertouchParameters, p.controller1Parameters,
                p.controller2Parameters, p.envelope1Parameters, p.envelope2Parameters, p.lfo1Parameters,
                p.lfo2Parameters);
            panel->setBounds (0, 0, 200, 192);
        }

        void TearDown() override
        {
            panel.reset();
            VelmoraAudioProcessor::resetHostTempo();
        }

        // Clicks the About button and waits for the box.
        juce::Component::SafePointer<juce::AlertWindow> clickAbout()
        {
            panel->aboutButton.triggerClick();
            // The click posts its work as a message, so the box exists only after the message loop
            // has run; runUntil spins it until the panel reports a box.
            EXPECT_TRUE (EditorTest::runUntil ([this] { return panel->getAboutBox() != nullptr; }));
            return panel->getAboutBox();
        }

        int unisonPageInState()
        {
            juce::MemoryBlock state;
            processor.getStateInformation (state);
            auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
            // Reads the "unison" attribute from the state the processor saves; -1 stands for a
            // state that is not XML or has no such attribute.
            return xml != nullptr ? xml->getIntAttribute ("unison", -1) : -1;
        }
    };

    // The catalogue's parameters, fresh: each holds its declared default.
    struct FreshCatalogue
    {
        ChoiceLists lists;
        // Builds every parameter in the catalogue, IDs 0 through numParameters - 1 inclusive,
        // straight from their declarations, so their values are the defaults Init must reach; the
        // struct owns these raw pointers and deletes them when destroyed.
        CreatedParameters created = ParameterCatalogue::create (0, ParameterCatalogue::numParameters - 1, lists);

        ~FreshCatalogue()
        {
            for (auto& entry : created)
                delete entry.parameter;
        }
    };

    // The order Init writes in: ID order, but the filter's Keyfollow after its
    // routing switches, each envelope's Sensitivity after its Release and each
    // LFO's Fade In, Synchronize and Reset after its Reset Point.
    std::vector<int> initOrder()
    {
        std::vector<int> order;

        for (int id = 0; id < ParameterCatalogue::numParameters; ++id)
            order.push_back (id);

        const auto moveAfter = [&order] (std::vector<int> moved, int anchor)
        {
            for (auto id : moved)
                order.erase (std::find (order.begin(), order.end(), id));

            // Each moved ID is erased, then the group is reinserted just after the anchor in the
            // listed order: moveAfter ({ 125, 127, 128 }, 129) turns 124, 125, 126, 127, 128, 129,
            // 130 into 124, 126, 129, 125, 127, 128, 130.
            order.insert (std::find (order.begin(), order.end(), anchor) + 1, moved.begin(), moved.end());
        };

        // Five moves, one for each exception named above; each anchor is searched for after the
        // erase, so it keeps its own place.
        moveAfter ({ 39 }, 43);
        moveAfter ({ 46 }, 50);
        moveAfter ({ 84 }, 88);
        moveAfter ({ 125, 127, 128 }, 129);
        moveAfter ({ 164, 166, 167 }, 168);
        return order;
    }
}

//==============================================================================
TEST_F (InformationPanel, InitRestoresEveryDefaultInItsOrderAsOneGestureEach)
{
    // Move every parameter of every group away from its default.
    for (auto* p : processor.getParameters())
        p->setValueNotifyingHost (p->getDefaultValue() < 0.5f ? 0.9f : 0.1f);

    // A non-default unison page is set before the log starts, so Init must leave it at 1 in the
    // saved state.
    processor.setUnisonPage (0, 1);
    ParameterLog log (processor);
    DisplayRefreshCounter refresh;
    processor.addListener (&refresh);

    // Called directly rather than through the button, so its writes are done before the next line
    // without pumping messages.
    panel->initialise();

    FreshCatalogue catalogue;

    for (auto& entry : catalogue.created)
    {
        auto& p = PanelTest::parameter (processor, entry.parameter->getParameterID().getIntValue());
        const auto expected = PanelTest::plainValue (*dynamic_cast<juce::RangedAudioParameter*> (entry.parameter));
        EXPECT_NEAR (PanelTest::plainValue (p), expected, PanelTest::tolerance (expected)) << p.getName (64);
    }

    // Every parameter changed, so each was written once, in Init's order,
    // each inside its own gesture.
    std::vector<int> written;

    // The log is read in steps of three, and each step must be begin, value, end: one gesture
    // around each single write.
    for (size_t i = 0; i + 2 < log.events.size(); i += 3)
    {
        EXPECT_EQ (log.events[i].kind, ParameterLog::Kind::begin);
        EXPECT_EQ (log.events[i + 1].kind, ParameterLog::Kind::value);
        EXPECT_EQ (log.events[i + 2].kind, ParameterLog::Kind::end);
        written.push_back (log.events[i + 1].id);
    }

    // With every parameter moved away from its default, exactly three events per parameter means
    // none was skipped or written twice.
    EXPECT_EQ (log.events.size(), 3u * ParameterCatalogue::numParameters);
    EXPECT_EQ (written, initOrder());

    EXPECT_EQ (processor.getProgramName (0), juce::String());
    EXPECT_GE (refresh.refreshes, 1) << "the host is asked to refresh";
    EXPECT_EQ (unisonPageInState(), 1) << "the unison page stays";

    // Again: only the five defaults that JUCE cannot store exactly are
    // written a second time, and the values stay.
    log.clear();
    panel->initialise();
    std::vector<int> rewritten;

    for (auto& e : log.events)
        if (e.kind == ParameterLog::Kind::value)
            rewritten.push_back (e.id);

    // The five IDs must come back in ascending order, which is also their place in Init's order.
    EXPECT_EQ (rewritten, (std::vector<int> { 124, 163, 212, 216, 220 }));

    for (auto& entry : catalogue.created)
    {
        auto& p = PanelTest::parameter (processor, entry.parameter->getParameterID().getIntValue());
        const auto expected = PanelTest::plainValue (*dynamic_cast<juce::RangedAudioParameter*> (entry.parameter));
        EXPECT_NEAR (PanelTest::plainValue (p), expected, PanelTest::tolerance (expected)) << p.getName (64);
    }

    processor.removeListener (&refresh);
}

// Through the real button this time: the click is posted, so deliverPostedMessages runs it before
// anything is checked.
TEST_F (InformationPanel, InitOnDefaultsSendsNoParameterChangeButStillRefreshesTheHost)
{
    ParameterLog log (processor);
    DisplayRefreshCounter refresh;
    processor.addListener (&refresh);

    panel->initButton.triggerClick();
    ASSERT_TRUE (EditorTest::deliverPostedMessages());

    // On fresh defaults Init writes nothing, so the log stays empty, yet it still asks the host to
    // refresh.
    EXPECT_TRUE (log.events.empty()) << log.describe();
    EXPECT_GE (refresh.refreshes, 1);
    EXPECT_FALSE (panel->initButton.getToggleState());
    processor.removeListener (&refresh);
}

//==============================================================================
TEST_F (InformationPanel, TheTempoReadoutFollowsTheHostWithinATick)
{
    EXPECT_EQ (panel->tempoReadout.getText(), "120.00 BPM");

    VelmoraAudioProcessor::storeHostTempo (97.5);
    // Waits on the panel's own running timer rather than a hand tick: the readout must catch up
    // with the stored tempo by itself.
    ASSERT_TRUE (EditorTest::runUntil ([this] { return panel->tempoReadout.getText() == "97.50 BPM"; }));

    // One tick is all it takes.
    VelmoraAudioProcessor::storeHostTempo (140.0);
    // One direct call of the timer callback is one tick; the text is checked with no message loop
    // in between.
    panel->timerCallback();
    EXPECT_EQ (panel->tempoReadout.getText(), "140.00 BPM");
}

TEST_F (InformationPanel, LabelsAndButtonsSitRightAligned)
{
    // Each widget with the bounds it must have in the 200 by 192 panel; readout, Init button,
    // subtitle, title and About button all end at x 192, e.g. 136 + 56 and 174 + 18.
    const struct { juce::Component& c; juce::Rectangle<int> bounds; } table[] = {
        { panel->tempoReadout, { 136, 62, 56, 16 } },
        { panel->initButton, { 136, 78, 56, 18 } },
        { panel->subtitle, { 32, 126, 160, 16 } },
        { panel->title, { 64, 142, 128, 24 } },
        { panel->aboutButton, { 174, 166, 18, 18 } },
    };

    for (auto& row : table)
        EXPECT_EQ (row.c.getBounds(), row.bounds);

    EXPECT_EQ (panel->subtitle.getText(), "Subtractive Digital Synthesizer");
    EXPECT_EQ (panel->title.getText(), "Velmora");
    EXPECT_EQ (panel->initButton.getButtonText(), ">> Init");
    EXPECT_EQ (panel->initButton.getTooltip(), "Restore state to factory default.");
    EXPECT_EQ (panel->aboutButton.getTooltip(), "About Velmora ...");
    EXPECT_EQ (panel->title.getJustificationType(), juce::Justification (juce::Justification::centredRight));
}

//==============================================================================
TEST_F (InformationPanel, TheAboutBoxOpensOnceAndClosesWithThePanel)
{
    // The About box is a real modal window, so the test needs a display, and ScreenLock is held
    // for the rest of the test.
    SKIP_WITHOUT_DISPLAY();
    EditorTest::ScreenLock screen;

    auto box = clickAbout();
    ASSERT_NE (box, nullptr);
    // The box is named from a fixed prefix followed by the version string macro.
    EXPECT_EQ (box->getName(), "Velmora " VELMORA_VERSION_STRING);
    EXPECT_EQ (box->getNumButtons(), 1);
    EXPECT_EQ (box->getAlertType(), juce::MessageBoxIconType::NoIcon);
    EXPECT_TRUE (box->isCurrentlyModal());
    EXPECT_TRUE (box->isVisible());

    // A second click brings the same box forward.
    panel->aboutButton.triggerClick();
    ASSERT_TRUE (EditorTest::deliverPostedMessages());
    // A second click must not create a second modal box: the pointer matches and the modal count
    // stays one.
    EXPECT_EQ (panel->getAboutBox(), box.getComponent());
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 1);

    // Destroying the panel must take the box with it; the SafePointer turns null once the box is
    // deleted, which runUntil waits for.
    panel.reset();
    EXPECT_TRUE (EditorTest::runUntil ([&box] { return box == nullptr; }));
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

TEST_F (InformationPanel, CloseDismissesTheAboutBox)
{
    SKIP_WITHOUT_DISPLAY();
    EditorTest::ScreenLock screen;

    auto box = clickAbout();
    ASSERT_NE (box, nullptr);

    juce::Button* close = nullptr;

    // The box's buttons are found among its children; with one button, checked above, the last
    // Button seen is the Close button.
    for (auto* child : box->getChildren())
        if (auto* b = dynamic_cast<juce::Button*> (child))
            close = b;

    ASSERT_NE (close, nullptr);
    EXPECT_EQ (close->getButtonText(), "Close");
    close->triggerClick();

    EXPECT_TRUE (EditorTest::runUntil ([&box] { return box == nullptr; }));
    EXPECT_EQ (panel->getAboutBox(), nullptr);
}
