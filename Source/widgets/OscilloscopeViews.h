#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "Oscilloscope.h"

#include <array>
#include <type_traits>

//==============================================================================
// One channel's oscilloscope trace. At 30 Hz it takes at most one recording
// from its queue (the audio thread fills the queue; the view never waits) and
// repaints only when it took one, so a silent output keeps showing the last
// trace without drawing it again. The 512 samples span the full width; +1
// touches the top edge, -1 the bottom edge.
template <typename SampleType>
class ScopeView : public juce::Component,
                  public juce::Timer
{
public:
    static_assert (std::is_same_v<SampleType, float>, "the scope queues carry float samples");

    struct Style
    {
        bool fillsBackground;
        juce::Colour background;
        juce::Colour trace;
    };

    ScopeView (ScopeQueue& queueToUse, Style styleToUse)
        : queue (queueToUse), style (styleToUse)
    {
        buffer.fill (SampleType (0));
        startTimerHz (30);
    }

    ~ScopeView() override { stopTimer(); }

    void paint (juce::Graphics& g) override
    {
        const auto bounds = getLocalBounds().toFloat();

        if (style.fillsBackground)
        {
            g.setColour (style.background);
            g.fillRect (bounds);
        }

        g.setColour (style.trace);

        const auto x = bounds.getX();
        const auto halfHeight = bounds.getHeight() * 0.5f;
        const auto centreY = bounds.getY() + halfHeight;
        constexpr auto stepPerWidth = 1.0f / (float) (ScopeQueue::blockSize - 1);
        const auto step = bounds.getWidth() * stepPerWidth;

        for (size_t i = 0; i + 1 < buffer.size(); ++i)
            g.drawLine (x + (float) i * step,       centreY - (float) buffer[i] * halfHeight,
                        x + (float) (i + 1) * step, centreY - (float) buffer[i + 1] * halfHeight,
                        1.0f);
    }

    void resized() override {}

    // Takes the oldest waiting recording, if any, and shows it.
    void timerCallback() override
    {
        if (queue.pop (buffer.data()))
            repaint();
    }

private:
    ScopeQueue& queue;
    std::array<SampleType, ScopeQueue::blockSize> buffer;
    const Style style;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScopeView)
};

//==============================================================================
// The left channel: a dark background and a cyan trace.
template <typename SampleType>
class ScopeComponentL : public ScopeView<SampleType>
{
public:
    explicit ScopeComponentL (ScopeQueue& leftQueue)
        : ScopeView<SampleType> (leftQueue, { true, juce::Colour (0xff242424), juce::Colour (0xff00c3e3) })
    {
    }
};

// The right channel: only a grey trace. The editor lays it over the left view,
// so where both channels agree only the grey trace shows.
template <typename SampleType>
class ScopeComponentR : public ScopeView<SampleType>
{
public:
    explicit ScopeComponentR (ScopeQueue& rightQueue)
        : ScopeView<SampleType> (rightQueue, { false, juce::Colour(), juce::Colour (0xff9f9f9f) })
    {
    }
};
