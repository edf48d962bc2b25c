#pragma once

// What the editor tools share: JUCE set up for a program of its own that opens
// windows, and a processor prepared as a host prepares it, with a play head
// that reports a playing transport (without one a block stays silent).

#include "PluginProcessor.h"
#include "TestSupport.h"

class ToolSession
{
public:
    ToolSession (double sampleRate, int blockSize)
    {
        processor.setPlayHead (&playHead);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    ~ToolSession()
    {
        processor.releaseResources();
        processor.setPlayHead (nullptr);
    }

private:
    // JUCE keeps its non-fatal X error handlers only for a standalone program,
    // which it takes this one for when asked before it starts.
    static bool claimStandalone()
    {
        juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };
        return true;
    }

    bool standalone = claimStandalone();
    juce::ScopedJuceInitialiser_GUI juceInit;

public:
    VelmoraAudioProcessor processor;
    FakePlayHead playHead;
};
