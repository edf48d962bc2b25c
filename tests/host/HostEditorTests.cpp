#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "HostScreen.h"
#include "HostSupport.h"
#include "StandaloneXErrors.h"

// The host opens the plug-in's view in a window of its own, as a DAW does.
TEST (RealHostEditor, OpensAt1456By536AndClosesCleanly)
{
    SKIP_WITHOUT_DISPLAY();

    // Its window takes the keyboard focus, which the editor tests' tooltips need.
    EditorTest::ScreenLock screen;

    auto instance = createVelmoraInstance();
    ASSERT_NE (instance, nullptr);
    ASSERT_TRUE (instance->hasEditor());

    for (int round = 0; round < 3; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditor());
        ASSERT_NE (editor, nullptr);

        juce::DocumentWindow window ("Velmora host", juce::Colours::black, 0);
        ASSERT_TRUE (HostScreen::showInWindow (window, *editor, { 0, 0 })) << "the plug-in's view never showed";

        EXPECT_EQ (editor->getWidth(), 1456);
        EXPECT_EQ (editor->getHeight(), 536);

        window.clearContentComponent();
        editor.reset();
        EditorTest::runFor (20);
    }
}
