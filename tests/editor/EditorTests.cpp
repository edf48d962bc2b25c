#include "CheckedBuild.h"
#include "EditorTestSupport.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "TestSupport.h"

#include <array>
#include <atomic>
#include <cmath>
#include <memory>

namespace
{
    struct ExpectedPlacement
    {
        EditorLayout::Slot slot;
        const char* name;
        juce::Rectangle<int> bounds;
    };

    // The editor's children, bottom to top, with their bounds in editor pixels.
    const ExpectedPlacement expectedLayout[] = {
        { EditorLayout::oscillator1, "oscillator 1 panel", {    0,   0,  576, 112 } },
        { EditorLayout::oscillator2, "oscillator 2 panel", {    0, 112,  576, 112 } },
        { EditorLayout::oscillator3, "oscillator 3 panel", {    0, 224,  352, 112 } },
        { EditorLayout::oscillator4, "oscillator 4 panel", {  352, 224,  224, 112 } },
        { EditorLayout::drive,       "drive panel",        {  576,   0,   72, 336 } },
        { EditorLayout::filter,      "filter panel",       {  648,   0,  128, 336 } },
        { EditorLayout::output,      "output panel",       {  776,   0,   72, 336 } },
        { EditorLayout::envelope1,   "envelope 1 panel",   {  848,   0,  352, 168 } },
        { EditorLayout::envelope2,   "envelope 2 panel",   {  848, 168,  352, 168 } },
        { EditorLayout::lfo1,        "LFO 1 panel",        { 1200,   0,  128, 336 } },
        { EditorLayout::lfo2,        "LFO 2 panel",        { 1328,   0,  128, 336 } },
        { EditorLayout::glide,       "glide panel",        {    0, 336,  184, 112 } },
        { EditorLayout::voicing,     "voicing panel",      {  184, 336,  240, 112 } },
        { EditorLayout::unison,      "unison panel",       {  424, 336,  480, 112 } },
        { EditorLayout::pitchwheel,  "pitch-wheel panel",  {  904, 336,  352, 112 } },
        { EditorLayout::velocity,    "velocity panel",     { 1024, 336,   56, 112 } },
        { EditorLayout::aftertouch,  "aftertouch panel",   { 1080, 336,   56, 112 } },
        { EditorLayout::controller1, "controller 1 panel", { 1136, 336,   56, 112 } },
        { EditorLayout::controller2, "controller 2 panel", { 1192, 336,   64, 112 } },
        { EditorLayout::information, "information panel",  { 1256, 344,  200, 192 } },
        { EditorLayout::scopeLeft,   "left scope view",    { 1264, 360,  120,  80 } },
        { EditorLayout::scopeRight,  "right scope view",   { 1264, 360,  120,  80 } },
        { EditorLayout::keyboard,    "keyboard",           {    8, 448, 1240,  80 } },
    };

    static_assert (std::size (expectedLayout) == EditorLayout::numSlots);

    const juce::Rectangle<int> scopeArea { 1264, 360, 120, 80 };

    // Plays the host's part: processes blocks on its own thread, as fast as
    // the processor takes them, and feeds the scope queues a tone.
    class RenderThread : public juce::Thread
    {
    public:
        explicit RenderThread (VelmoraAudioProcessor& p) : juce::Thread ("render"), processor (p) {}
        ~RenderThread() override { stopThread (5000); }

        std::atomic<int> blocksRendered { 0 };

        void run() override
        {
            juce::AudioBuffer<float> buffer (2, ScopeQueue::blockSize);
            juce::MidiBuffer midi;
            std::array<float, ScopeQueue::blockSize> tone;

            for (size_t i = 0; i < tone.size(); ++i)
                tone[i] = 0.8f * std::sin (juce::MathConstants<float>::twoPi * (float) i / 128.0f);

            while (! threadShouldExit())
            {
                midi.clear();
                processor.processBlock (buffer, midi);
                processor.scopeQueueL.push (tone.data());
                processor.scopeQueueR.push (tone.data());
                ++blocksRendered;
                wait (1);
            }
        }

    private:
        VelmoraAudioProcessor& processor;
    };

    struct EditorShell : public ::testing::Test
    {
        VelmoraAudioProcessor processor;
        std::unique_ptr<VelmoraAudioProcessorEditor> editor;
        std::unique_ptr<EditorTest::ScreenLock> screenLock;

        void SetUp() override
        {
            editor.reset (dynamic_cast<VelmoraAudioProcessorEditor*> (processor.createEditorIfNeeded()));
            ASSERT_NE (editor, nullptr);
        }

        void TearDown() override
        {
            if (editor != nullptr && editor->isOnDesktop())
                editor->removeFromDesktop();

            EditorTest::closeEditor (editor);
            screenLock.reset();
        }

        // Puts the editor in a window of its own at the top left of the screen.
        void showOnScreen()
        {
            screenLock = std::make_unique<EditorTest::ScreenLock>();
            ASSERT_TRUE (EditorTest::showOnDesktop (*editor)) << "the editor's window never showed";
            editor->toFront (true);
        }

        template <typename Child>
        Child* findChild()
        {
            for (auto* c : editor->getChildren())
                if (auto* found = dynamic_cast<Child*> (c))
                    return found;

            return nullptr;
        }

        juce::MidiKeyboardComponent* keyboard()
        {
            return dynamic_cast<juce::MidiKeyboardComponent*> (editor->getChildInSlot (EditorLayout::keyboard));
        }

        void pushConstant (ScopeQueue& queue, float value)
        {
            std::array<float, ScopeQueue::blockSize> block;
            block.fill (value);
            queue.push (block.data());
        }

        void tickScopes()
        {
            for (auto slot : { EditorLayout::scopeLeft, EditorLayout::scopeRight })
                if (auto* timer = dynamic_cast<juce::Timer*> (editor->getChildInSlot (slot)))
                    timer->timerCallback();
        }
    };
}

//==============================================================================
TEST_F (EditorShell, OpensAtItsFixedSizeAndCannotBeResized)
{
    EXPECT_EQ (editor->getWidth(), 1456);
    EXPECT_EQ (editor->getHeight(), 536);
    EXPECT_FALSE (editor->isResizable());
    EXPECT_EQ (processor.getActiveEditor(), editor.get());
}

TEST_F (EditorShell, ChildrenAreStackedInTableOrderAtTheTablesBounds)
{
    int previousIndex = -1;
    int placed = 0;

    for (const auto& expected : expectedLayout)
    {
        SCOPED_TRACE (expected.name);
        auto* child = editor->getChildInSlot (expected.slot);

        if (child == nullptr)
            continue;   // a panel that is not part of the editor yet

        ++placed;
        EXPECT_EQ (child->getParentComponent(), editor.get());
        EXPECT_TRUE (child->isVisible());
        EXPECT_EQ (child->getBounds(), expected.bounds);

        const auto index = editor->getIndexOfChildComponent (child);
        EXPECT_GT (index, previousIndex) << "stacked above everything placed before it";
        previousIndex = index;
    }

    // The views and the keyboard are always there; the keyboard lies above
    // every other laid-out child.
    for (auto slot : { EditorLayout::scopeLeft, EditorLayout::scopeRight, EditorLayout::keyboard })
        EXPECT_NE (editor->getChildInSlot (slot), nullptr) << expectedLayout[slot].name;

    EXPECT_NE (dynamic_cast<ScopeComponentL<float>*> (editor->getChildInSlot (EditorLayout::scopeLeft)), nullptr);
    EXPECT_NE (dynamic_cast<ScopeComponentR<float>*> (editor->getChildInSlot (EditorLayout::scopeRight)), nullptr);
    ASSERT_NE (keyboard(), nullptr);

    // Besides the laid-out children there is only the (hidden) tooltip window.
    auto* tooltips = findChild<juce::TooltipWindow>();
    ASSERT_NE (tooltips, nullptr);
    EXPECT_FALSE (tooltips->isVisible());
    EXPECT_EQ (editor->getNumChildComponents(), placed + 1);

    for (auto* child : editor->getChildren())
    {
        if (child != tooltips)
        {
            EXPECT_LE (editor->getIndexOfChildComponent (child), editor->getIndexOfChildComponent (keyboard()));
        }
    }
}

TEST_F (EditorShell, ChildrenKeepTheirBoundsWhateverSizeTheHostSets)
{
    editor->setSize (800, 300);
    editor->setSize (2000, 900);

    for (const auto& expected : expectedLayout)
    {
        if (auto* child = editor->getChildInSlot (expected.slot))
        {
            EXPECT_EQ (child->getBounds(), expected.bounds) << expected.name;
        }
    }
}

TEST_F (EditorShell, TheUpperBlockIsDarkerThanTheStripBelowIt)
{
    const auto image = EditorTest::snapshot (*editor);
    ASSERT_EQ (image.getWidth(), 1456);
    ASSERT_EQ (image.getHeight(), 536);

    // Points where no child paints: margins, gaps and panel corners.
    const struct { int x, y; juce::uint32 argb; } samples[] = {
        {    0,   0, 0xff272727 },
        {  700,   2, 0xff272727 },
        { 1455, 335, 0xff272727 },
        {    0, 335, 0xff272727 },
        {    0, 336, 0xff292929 },
        { 1455, 337, 0xff292929 },
        {    3, 460, 0xff292929 },     // left of the keyboard
        {  600, 532, 0xff292929 },     // below the keyboard
        { 1252, 500, 0xff292929 },     // between the keyboard and the information corner
        { 1455, 535, 0xff292929 },
    };

    for (const auto& s : samples)
        EXPECT_EQ (image.getPixelAt (s.x, s.y), juce::Colour (s.argb)) << s.x << ", " << s.y;
}

TEST_F (EditorShell, TheKeyboardIsHorizontalWithKeysTwentyFourPixelsWide)
{
    auto* keys = keyboard();
    ASSERT_NE (keys, nullptr);
    EXPECT_EQ (keys->getOrientation(), juce::MidiKeyboardComponent::horizontalKeyboard);
    EXPECT_FLOAT_EQ (keys->getKeyWidth(), 24.0f);

    // White keys C, D, E sit 24 pixels apart.
    EXPECT_FLOAT_EQ (keys->getKeyStartPosition (62) - keys->getKeyStartPosition (60), 24.0f);
    EXPECT_FLOAT_EQ (keys->getKeyStartPosition (64) - keys->getKeyStartPosition (62), 24.0f);
}

TEST_F (EditorShell, ClickingAKeyPlaysItsNoteOnTheProcessorsKeyboardState)
{
    SKIP_WITHOUT_DISPLAY();     // the keyboard finds keys only on screen
    showOnScreen();

    auto* keys = keyboard();
    ASSERT_NE (keys, nullptr);

    // Low on a white key, below the black keys.
    const juce::Point<float> position (keys->getKeyStartPosition (62) + 12.0f, 70.0f);
    const auto note = keys->getNoteAndVelocityAtPosition (position).note;
    ASSERT_GE (note, 0);

    keys->mouseDown (EditorTest::mouseEventAt (*keys, position));
    EXPECT_TRUE (processor.keyboardState.isNoteOn (1, note));

    keys->mouseUp (EditorTest::mouseEventAt (*keys, position));
    EXPECT_FALSE (processor.keyboardState.isNoteOn (1, note));
}

// JUCE's keyboard, deleted mid-press, forgets the key it holds; the editor
// ends that note as it closes. The state also holds the notes the host plays,
// which the host ends: they stay on.
TEST_F (EditorShell, ClosingTheEditorEndsTheNoteOfAHeldKeyAndLeavesTheHostsNotes)
{
    SKIP_WITHOUT_DISPLAY();     // the keyboard finds keys only on screen
    showOnScreen();

    auto* keys = keyboard();
    ASSERT_NE (keys, nullptr);

    // A note from the host, entered in the state as the processor's block does.
    constexpr int hostNote = 40;
    juce::MidiBuffer fromHost;
    fromHost.addEvent (juce::MidiMessage::noteOn (1, hostNote, 0.8f), 0);
    processor.keyboardState.processNextMidiBuffer (fromHost, 0, 512, false);

    const juce::Point<float> position (keys->getKeyStartPosition (62) + 12.0f, 70.0f);
    const auto note = keys->getNoteAndVelocityAtPosition (position).note;
    ASSERT_GE (note, 0);
    ASSERT_NE (note, hostNote);
    keys->mouseDown (EditorTest::mouseEventAt (*keys, position));
    ASSERT_TRUE (processor.keyboardState.isNoteOn (1, note));

    editor->removeFromDesktop();
    EditorTest::closeEditor (editor);

    EXPECT_FALSE (processor.keyboardState.isNoteOn (1, note));
    EXPECT_TRUE (processor.keyboardState.isNoteOn (1, hostNote));

    // The next block hears the key's note end, and nothing of the host's note.
    juce::MidiBuffer next;
    processor.keyboardState.processNextMidiBuffer (next, 0, 512, true);
    int keyNoteOffs = 0, hostNoteEvents = 0;

    for (const auto event : next)
    {
        const auto message = event.getMessage();
        keyNoteOffs += message.isNoteOff() && message.getNoteNumber() == note ? 1 : 0;
        hostNoteEvents += message.getNoteNumber() == hostNote ? 1 : 0;
    }

    EXPECT_EQ (keyNoteOffs, 1);
    EXPECT_EQ (hostNoteEvents, 0);
}

TEST_F (EditorShell, TheScopeViewsShowBothChannelsWithTheRightOneOnTop)
{
    // Ink of a trace at y is shared by rows y - 1 and y: take the stronger one.
    const auto trace = [] (const juce::Image& image, int y)
    {
        const auto upper = image.getPixelAt (scopeArea.getX() + 60, scopeArea.getY() + y - 1);
        const auto lower = image.getPixelAt (scopeArea.getX() + 60, scopeArea.getY() + y);
        return upper.getBrightness() > lower.getBrightness() ? upper : lower;
    };
    const juce::Colour dark (0xff242424);

    // Different channels: the left trace at +0.5 (y 20), the right at -0.5 (y 60).
    pushConstant (processor.scopeQueueL, 0.5f);
    pushConstant (processor.scopeQueueR, -0.5f);
    tickScopes();
    auto image = EditorTest::snapshot (*editor);

    EXPECT_EQ (trace (image, 5), dark);
    const auto cyanExcess = trace (image, 20).getBlue() - trace (image, 20).getRed();
    EXPECT_GT (cyanExcess, 60) << "cyan left trace";
    EXPECT_GT (trace (image, 60).getRed(), dark.getRed() + 40) << "grey right trace";
    EXPECT_NEAR (trace (image, 60).getRed(), trace (image, 60).getBlue(), 2) << "grey right trace";

    // Identical channels: the grey trace covers the cyan one (anti-aliased
    // edges leave a tint), and nothing else is drawn.
    pushConstant (processor.scopeQueueL, 0.25f);
    pushConstant (processor.scopeQueueR, 0.25f);
    tickScopes();
    image = EditorTest::snapshot (*editor);

    const auto shared = trace (image, 30);
    EXPECT_GT (shared.getRed(), dark.getRed() + 30) << shared.toString();
    EXPECT_LT (shared.getBlue() - shared.getRed(), cyanExcess * 3 / 4) << shared.toString();

    for (int y : { 5, 20, 40, 60, 75 })
        EXPECT_EQ (trace (image, y), dark) << "row " << y;
}

//==============================================================================
TEST_F (EditorShell, TheTooltipWindowShowsATipAfterSevenHundredMilliseconds)
{
    SKIP_WITHOUT_DISPLAY();

    juce::TextButton probe ("probe");
    probe.setTooltip ("probe tip");
    editor->addAndMakeVisible (probe);
    probe.setBounds (500, 380, 40, 40);

    // The hover starts when the probe hears the pointer enter, which is when the
    // component under the mouse changes for the tooltip window too; a check
    // after each turn of the message loop would see it late on a slow build.
    struct EnterClock : juce::MouseListener
    {
        juce::uint32 enteredAt = 0;
        void mouseEnter (const juce::MouseEvent&) override
        {
            if (enteredAt == 0)
                enteredAt = juce::Time::getMillisecondCounter();
        }
    } clock;
    probe.addMouseListener (&clock, false);

    showOnScreen();

    auto* tooltips = findChild<juce::TooltipWindow>();
    ASSERT_NE (tooltips, nullptr);
    ASSERT_FALSE (tooltips->isVisible());

    // The warp is repeated until the pointer arrives: a slow checked build can
    // still be mapping the window when the first one lands.
    const auto target = probe.localPointToGlobal (probe.getLocalBounds().getCentre());
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource();
    ASSERT_TRUE (EditorTest::runUntil ([&]
    {
        if (mouse.getComponentUnderMouse() == &probe)
            return true;

        juce::Desktop::setMousePosition (target);
        probe.repaint();   // flushes the pointer warp to the X server, at the cost of a small paint
        return false;
    }, 10000)) << "the pointer never reached the probe";
    ASSERT_NE (clock.enteredAt, 0u);
    const auto hoverStart = clock.enteredAt;

    ASSERT_TRUE (EditorTest::runUntil ([&] { return tooltips->isVisible(); })) << "no tip shown";
    const auto shownAfter = (int) (juce::Time::getMillisecondCounter() - hoverStart);

    // The window polls every 123 ms, so the tip shows from 700 ms on, about
    // two polls later on a quiet machine; a loaded CI machine can take longer,
    // so the upper limit only catches a tip that never follows the delay.
    EXPECT_GE (shownAfter, 660);
    EXPECT_LE (shownAfter, 4500);
    EXPECT_EQ (tooltips->getTipFor (probe), "probe tip");
    EXPECT_EQ (tooltips->getParentComponent(), editor.get());

    probe.removeMouseListener (&clock);
    editor->removeChildComponent (&probe);
}

//==============================================================================
TEST (EditorLifetime, OpeningAndClosingTwentyTimesWhileRenderingLeavesNothingBehind)
{
    VelmoraAudioProcessor processor;
    FakePlayHead playHead;
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (48000.0, ScopeQueue::blockSize);

    RenderThread render (processor);
    render.startThread();

    auto openShowAndClose = [&processor]
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EditorTest::runFor (40);                       // scope timers take blocks
        EditorTest::snapshot (*editor);                // and everything paints
        processor.keyboardState.noteOn (1, 60, 0.8f);  // the keyboard talks to the audio thread
        EditorTest::runFor (10);
        processor.keyboardState.noteOff (1, 60, 0.0f);
        EditorTest::closeEditor (editor);
        EXPECT_EQ (processor.getActiveEditor(), nullptr);
    };

    // Warm up caches (fonts, images) before measuring.
    for (int i = 0; i < 3; ++i)
        openShowAndClose();

    const auto before = CheckedBuild::heapBytesInUse();
    std::unique_ptr<juce::AudioProcessorEditor> one (processor.createEditorIfNeeded());
    const auto oneEditor = CheckedBuild::heapBytesInUse() - before;
    EditorTest::closeEditor (one);

    const auto start = CheckedBuild::heapBytesInUse();

    for (int i = 0; i < 20; ++i)
        openShowAndClose();

    const auto grown = CheckedBuild::heapBytesInUse() > start ? CheckedBuild::heapBytesInUse() - start : 0;

    // The render thread has to have run beside the editors (a loaded machine
    // may have given it little time so far).
    EXPECT_TRUE (EditorTest::runUntil ([&render] { return render.blocksRendered.load() > 20; }));
    EXPECT_TRUE (render.stopThread (5000));
    processor.releaseResources();
    processor.setPlayHead (nullptr);

    // The allocator's own bookkeeping grows a little over the first opens and
    // then levels off (a few kilobytes); an editor, or a fifth of one, left
    // behind on every open would add up to four editors' worth or more.
    EXPECT_GT (oneEditor, 0u);
    EXPECT_LT (grown, 4 * oneEditor) << grown << " bytes stayed behind; one editor takes " << oneEditor;
}
