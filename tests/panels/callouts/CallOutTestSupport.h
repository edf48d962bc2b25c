#pragma once

// The editor in a window of its own, for the tests of the destination
// call-outs, which open boxes on the desktop (run under xvfb-run).

#include "EditorTestSupport.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"

#include <memory>

namespace CallOutTest
{
    // Windows on the desktop and modal components, to see what a box leaves behind.
    struct Counts
    {
        int desktop, modal;

        static Counts now()
        {
            return { juce::Desktop::getInstance().getNumComponents(),
                     juce::ModalComponentManager::getInstance()->getNumModalComponents() };
        }

        bool operator== (const Counts& other) const { return desktop == other.desktop && modal == other.modal; }
    };

    struct OnScreenEditor : public ::testing::Test
    {
        VelmoraAudioProcessor processor;
        std::unique_ptr<VelmoraAudioProcessorEditor> editor;
        std::unique_ptr<EditorTest::ScreenLock> screenLock;
        Counts beforeEditor {};

        void SetUp() override
        {
            if (! EditorTest::hasDisplay())
                GTEST_SKIP() << "needs an X display (run under xvfb-run -a)";

            screenLock = std::make_unique<EditorTest::ScreenLock>();
            beforeEditor = Counts::now();
            editor.reset (dynamic_cast<VelmoraAudioProcessorEditor*> (processor.createEditorIfNeeded()));
            ASSERT_NE (editor, nullptr);
            ASSERT_TRUE (EditorTest::showOnDesktop (*editor)) << "the editor's window never showed";

            // Keep the pointer off the destination buttons: a box closed by a
            // click or by Escape with the pointer over its button would wait
            // for JUCE's message.
            juce::Desktop::setMousePosition ({ 1800, 1000 });
        }

        void TearDown() override
        {
            EditorTest::closeEditor (editor);

            // JUCE deletes a closing box with a message; the next test counts
            // the desktop afresh.
            EXPECT_TRUE (EditorTest::runUntil ([this] { return Counts::now() == beforeEditor; }))
                << Counts::now().desktop << " on the desktop, " << Counts::now().modal << " modal";
            screenLock.reset();
        }

        template <typename Panel>
        Panel& panelIn (EditorLayout::Slot slot)
        {
            return *dynamic_cast<Panel*> (editor->getChildInSlot (slot));
        }

        static bool openByClick (DestinationPage& page)
        {
            page.getButton().triggerClick();
            return EditorTest::runUntil ([&] { return page.isOpen(); });
        }
    };
}
