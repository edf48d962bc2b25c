// Keys and the on-screen keyboard in a real host window, through the X
// server as a person's keyboard and mouse would work them.
//
// Return and Escape confirm or cancel text being typed (a caption, a slider's
// text box) and do nothing else; the space bar is the host's. A click or a
// drag anywhere else in the plug-in's window must leave no button or combo
// box holding the keyboard, where the next key would press it or open its
// list. A key of the on-screen keyboard held while the host closes the view
// must still end its note.

#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "EditorLayout.h"
#include "HostScreen.h"
#include "HostSupport.h"
#include "StandaloneXErrors.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

using namespace HostScreen;

namespace
{
    struct RealHostKeyboard : public ::testing::Test
    {
        std::optional<EditorTest::ScreenLock> screen;
        std::unique_ptr<juce::AudioPluginInstance> instance;
        std::unique_ptr<juce::AudioProcessorEditor> editor;
        std::optional<juce::DocumentWindow> window;
        std::optional<EditLog> log;

        void SetUp() override
        {
            SKIP_WITHOUT_DISPLAY();
            ASSERT_TRUE (hasTool ("xdotool")) << "run scripts/setup.sh: the test needs xdotool";

            // The pointer and the keyboard focus are shared with every test
            // program on this display.
            screen.emplace();

            instance = createVelmoraInstance();
            ASSERT_NE (instance, nullptr);
            editor.reset (instance->createEditor());
            ASSERT_NE (editor, nullptr);

            window.emplace ("Velmora host", juce::Colours::black, 0);
            ASSERT_TRUE (showInWindow (*window, *editor, { 0, 0 })) << "the plug-in's view never showed";
            log.emplace (*instance);
        }

        void TearDown() override
        {
            log.reset();
            closeView();
            EditorTest::runFor (50);
        }

        void closeView()
        {
            if (window.has_value())
                window->clearContentComponent();

            editor.reset();
        }

        // A point of the plug-in's view on the screen.
        juce::Point<int> at (int x, int y) const { return editor->getScreenPosition() + juce::Point<int> (x, y); }

        // A click in the plug-in's window gives it the keyboard; keys sent from
        // then on reach it in order with the clicks.
        void clickAndWaitForTheKeyboard (juce::Point<int> where)
        {
            click (at (where.x, where.y));
            ASSERT_TRUE (EditorTest::runUntil ([this] { return keyboardFocusArea() == editor->getScreenBounds(); }))
                << "the plug-in's window never took the keyboard";
        }

        void dragAndExpectOneGesture (juce::Point<int> from, juce::Point<int> to, const juce::String& parameter)
        {
            log->events.clear();
            drag (at (from.x, from.y), at (to.x, to.y));
            ASSERT_TRUE (log->waitForGestureEnd()) << log->describe();
            expectOneGesture (*log, parameter);
        }

        // Each key, pressed on its own, changes no parameter and opens nothing:
        // Return, Space, Escape, and an arrow key, which would nudge a slider
        // or a combo box that held the focus. (Waiting for nothing to happen:
        // a loaded machine can only make this see less, never fail it wrongly.)
        void expectKeysToChangeNothing()
        {
            for (auto* key : { "Return", "space", "Escape", "Down" })
            {
                SCOPED_TRACE (key);
                log->events.clear();
                const auto before = EditorTest::parameterValues (*instance);

                xdotool (juce::String ("key ") + key);
                EditorTest::runFor (200);

                EXPECT_TRUE (log->events.empty()) << log->describe();
                EXPECT_EQ (EditorTest::parameterValues (*instance), before);
                EXPECT_TRUE (popupWindows().empty()) << "a pop-up opened";
            }
        }

        // Renders one block through the host and returns its loudest sample.
        float renderBlock() { return renderSilentBlock (*instance); }
    };

    const struct { const char* name; EditorLayout::Slot slot; } panels[] = {
        { "oscillator 1", EditorLayout::oscillator1 }, { "oscillator 2", EditorLayout::oscillator2 },
        { "oscillator 3", EditorLayout::oscillator3 }, { "oscillator 4", EditorLayout::oscillator4 },
        { "drive", EditorLayout::drive },              { "filter", EditorLayout::filter },
        { "output", EditorLayout::output },            { "envelope 1", EditorLayout::envelope1 },
        { "envelope 2", EditorLayout::envelope2 },     { "LFO 1", EditorLayout::lfo1 },
        { "LFO 2", EditorLayout::lfo2 },               { "glide", EditorLayout::glide },
        { "voicing", EditorLayout::voicing },          { "unison", EditorLayout::unison },
        { "pitch wheel", EditorLayout::pitchwheel },   { "velocity", EditorLayout::velocity },
        { "aftertouch", EditorLayout::aftertouch },    { "controller 1", EditorLayout::controller1 },
        { "controller 2", EditorLayout::controller2 }, { "information", EditorLayout::information },
    };
}

TEST_F (RealHostKeyboard, ReturnSpaceAndEscapeAfterAClickOrADragChangeNothing)
{
    struct Case
    {
        juce::String what;
        std::function<void()> act;           // the click or drag, and what it shows
        std::function<void()> then = {};     // what must still hold after the keys
    };

    std::vector<Case> cases;

    cases.push_back ({ "a drag on oscillator 1's Shape knob",
                       [this] { dragAndExpectOneGesture ({ 260, 68 }, { 260, 36 }, "Oscillator 1 | Shape"); } });

    // Each panel's top-left corner, which no widget covers.
    for (auto& panel : panels)
    {
        const auto corner = EditorLayout::boundsOf (panel.slot).getTopLeft() + juce::Point<int> (4, 4);
        cases.push_back ({ juce::String ("a click on the background of the ") + panel.name + " panel",
                           [this, corner] { click (at (corner.x, corner.y)); } });
    }

    // The unison panel stands at (424, 336): its right arrow at (454, 10, 18
    // x 18), the page's Width of oscillator 2, then 4, at (361, 68, 54 x 16).
    const juce::Point<int> rightArrow { 424 + 463, 336 + 19 };
    cases.push_back ({ "a click on the unison page's right arrow",
                       [this, rightArrow]
                       {
                           click (at (rightArrow.x, rightArrow.y));
                           ASSERT_TRUE (EditorTest::runUntil ([&]
                           {
                               return pixelAt (at (rightArrow.x, rightArrow.y))
                                   == juce::Colour (EditorLayout::backgroundColour);
                           })) << "the page never switched";
                       },
                       [this] { dragAndExpectOneGesture ({ 812, 412 }, { 812, 444 }, "Unison | Oscillator 4 Width"); } });

    // The glide panel stands at (0, 336), its Mode box at (12, 66, 104 x 20);
    // the second of its two choices is "Legato".
    cases.push_back ({ "a choice in the glide's Mode box",
                       [this]
                       {
                           log->events.clear();
                           click (at (64, 412));
                           ASSERT_TRUE (EditorTest::runUntil ([] { return popupWindows().size() == 1; }))
                               << "the list never opened";
                           // JUCE's list ignores a click in its first 250 ms (the
                           // release of the click that opened it); it opened before
                           // it showed, so that much after its showing is enough.
                           EditorTest::runFor (250);
                           const auto list = popupWindows().front();
                           click ({ list.getCentreX(), list.getY() + list.getHeight() * 3 / 4 });
                           ASSERT_TRUE (log->waitForGestureEnd()) << log->describe();
                           expectOneGesture (*log, "Glide | Mode");
                           ASSERT_TRUE (EditorTest::runUntil ([] { return popupWindows().empty(); }));
                       } });

    clickAndWaitForTheKeyboard ({ 2, 530 });   // the editor's own background

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.act();
        expectKeysToChangeNothing();

        if (c.then)
            c.then();
    }
}

TEST_F (RealHostKeyboard, AValueTypedAndConfirmedWithReturnIsWrittenOnceAndTheNextKeysDoNothing)
{
    // A click opens the caption's or the text box's editor; the keys typed
    // next reach it behind that click once the plug-in's window has the
    // keyboard.
    const struct
    {
        const char* what;
        juce::Point<int> where;
        const char* typed;
        const char* parameter;
        float written;   // normalised
    } cases[] = {
        { "oscillator 1's Shape caption (232, 88, 56 x 16)", { 260, 96 }, "0.3", "Oscillator 1 | Shape", 0.3f },
        { "the pitch wheel's PB + text box (913, 404, 54 x 16)", { 940, 412 }, "32", "Controller | PB +", 0.75f },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto* parameter = findParameter (*instance, c.parameter);
        ASSERT_NE (parameter, nullptr);

        clickAndWaitForTheKeyboard (c.where);

        log->events.clear();
        xdotool (juce::String ("type ") + c.typed);
        xdotool ("key Return");
        ASSERT_TRUE (log->waitForGestureEnd()) << log->describe();
        expectOneGesture (*log, c.parameter);
        EXPECT_NEAR (parameter->getValue(), c.written, 1.0e-4f);

        expectKeysToChangeNothing();
    }
}

TEST_F (RealHostKeyboard, TextTypedIntoACaptionThatTheHostSwapsAwayIsDroppedAndTheNextKeysDoNothing)
{
    auto* frequency = findParameter (*instance, "LFO 1 | Frequency");
    auto* synchronize = findParameter (*instance, "LFO 1 | Synchronize");
    ASSERT_TRUE (frequency != nullptr && synchronize != nullptr);

    // LFO 1's note-value Frequency caption at (1208, 240, 56 x 16): its open
    // editor's outline shows at its left edge, and its highlighted text in
    // the middle until typing replaces it.
    const auto edge = at (1208, 248), middle = at (1246, 248);
    const juce::Colour background (EditorLayout::upperBlockColour);

    clickAndWaitForTheKeyboard ({ 1236, 248 });
    ASSERT_TRUE (EditorTest::runUntil ([&] { return pixelAt (edge) != background && pixelAt (middle) != background; }))
        << "the caption's editor never opened";
    xdotool ("type 1/16");
    ASSERT_TRUE (EditorTest::runUntil ([&] { return pixelAt (middle) == background; })) << "the typing never showed";

    // The host turns sync off; the panel's next tick swaps the caption for the
    // plain one, and what was typed goes with it.
    const auto frequencyBefore = frequency->getValue();
    synchronize->setValueNotifyingHost (0.0f);
    log->events.clear();
    renderBlock();
    ASSERT_TRUE (EditorTest::runUntil ([&] { return pixelAt (edge) == background; })) << "the caption never swapped";

    EXPECT_TRUE (log->events.empty()) << log->describe();
    EXPECT_EQ (frequency->getValue(), frequencyBefore);
    expectKeysToChangeNothing();
}

TEST_F (RealHostKeyboard, AKeyHeldWhileTheHostClosesTheViewEndsItsNote)
{
    // A short release, so that the note's end comes soon after its note-off.
    auto* release = findParameter (*instance, "Envelope 1 | Release");
    ASSERT_NE (release, nullptr);
    release->setValueNotifyingHost (0.3f);
    renderBlock();

    // A white key of the keyboard at (8, 448, 1240 x 80), low, below the
    // black keys; the button stays down until the view is gone.
    struct ButtonUpAtTheEnd
    {
        ~ButtonUpAtTheEnd() { xdotool ("mouseup 1"); }
    };

    moveTo (at (8 + 24 * 10 + 12, 448 + 70));
    xdotool ("mousedown 1");
    ButtonUpAtTheEnd buttonUp;

    ASSERT_TRUE (EditorTest::runUntil ([this] { return renderBlock() > 0.01f; })) << "the held key never sounded";

    closeView();

    // Within the release: from some block on, silence that lasts.
    constexpr int boundBlocks = 200, silentBlocks = 20;
    int blocks = 0, silentInARow = 0;

    for (; blocks < boundBlocks && silentInARow < silentBlocks; ++blocks)
        silentInARow = renderBlock() < 1.0e-6f ? silentInARow + 1 : 0;

    EXPECT_EQ (silentInARow, silentBlocks) << "the note still sounds " << blocks << " blocks after the view closed";
}

TEST_F (RealHostKeyboard, LetterKeysPlayNotesOnlyOnceTheOnScreenKeyboardWasClicked)
{
    // A short release, so that a note ends soon after its note-off.
    auto* release = findParameter (*instance, "Envelope 1 | Release");
    ASSERT_NE (release, nullptr);
    release->setValueNotifyingHost (0.3f);
    renderBlock();

    // From some block on, silence that lasts; the message loop runs between
    // blocks, as the keyboard's note-off comes through it.
    const auto dieAway = [this]
    {
        int silentInARow = 0;
        return EditorTest::runUntil ([&]
        {
            silentInARow = renderBlock() < 1.0e-6f ? silentInARow + 1 : 0;
            return silentInARow >= 20;
        });
    };

    // "a" is one of the on-screen keyboard's computer keys.
    struct KeyUpAtTheEnd
    {
        ~KeyUpAtTheEnd() { xdotool ("keyup a"); }
    };

    // A click elsewhere in the window hands the keys on to nobody: held
    // meanwhile, "a" plays nothing. (Waiting for nothing to happen: a loaded
    // machine can only make this see less, never fail it wrongly.)
    const struct { const char* what; std::function<void()> act; } elsewhere[] = {
        { "a click on the editor's own background", [this] { clickAndWaitForTheKeyboard ({ 2, 530 }); } },
        { "the glide's Mode box opened and closed",
          [this]
          {
              // The box at (12, 402, 104 x 20) in the editor; its list closes
              // with Escape.
              clickAndWaitForTheKeyboard ({ 64, 412 });
              ASSERT_TRUE (EditorTest::runUntil ([] { return popupWindows().size() == 1; })) << "the list never opened";
              xdotool ("key Escape");
              ASSERT_TRUE (EditorTest::runUntil ([] { return popupWindows().empty(); })) << "the list never closed";
          } },
    };

    for (auto& e : elsewhere)
    {
        SCOPED_TRACE (e.what);
        e.act();

        xdotool ("keydown a");
        KeyUpAtTheEnd keyUp;
        EditorTest::runFor (200);

        float loudest = 0.0f;

        for (int block = 0; block < 10; ++block)
            loudest = std::max (loudest, renderBlock());

        EXPECT_EQ (loudest, 0.0f) << "the key played a note";
    }

    // A click on a white key of the keyboard at (8, 448, 1240 x 80), low,
    // below the black keys: its note ends with the click, and from then on
    // the keyboard takes "a".
    click (at (8 + 24 * 10 + 12, 448 + 70));
    ASSERT_TRUE (dieAway()) << "the clicked key's note never ended";

    xdotool ("keydown a");
    KeyUpAtTheEnd keyUp;
    EXPECT_TRUE (EditorTest::runUntil ([this] { return renderBlock() > 0.01f; })) << "the key never played";
}
