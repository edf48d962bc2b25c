#pragma once

// Some tests open real windows (under Xvfb). JUCE installs its own X error
// handlers, which log and carry on, only for a standalone application; without
// them Xlib's default handler ends the process on the first X error. Claiming
// to be standalone before JUCE first talks to the X server puts them in place.
// Include this header from one file of a test program that opens windows.

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <csignal>

namespace VelmoraTestX
{
    inline juce::JUCEApplicationBase* noApplication() { return nullptr; }

    inline const bool claimedStandalone = []
    {
        juce::JUCEApplicationBase::createInstance = &noApplication;
        return true;
    }();

    // Being standalone also makes JUCE catch Ctrl-C for its dispatch loop;
    // a test run should still stop on it.
    class DefaultInterruptEnvironment : public ::testing::Environment
    {
    public:
        void SetUp() override { std::signal (SIGINT, SIG_DFL); }
    };

    inline auto* const interruptEnvironment = ::testing::AddGlobalTestEnvironment (new DefaultInterruptEnvironment());
}
