#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

// A host play head whose position and tempo the test decides.
class FakePlayHead : public juce::AudioPlayHead
{
public:
    bool hasPosition = true;
    std::optional<double> bpm;

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! hasPosition)
            return {};

        PositionInfo info;

        if (bpm.has_value())
            info.setBpm (*bpm);

        info.setIsPlaying (true);
        return info;
    }
};

// Counts the host notifications a processor sends for parameter changes.
class ParameterChangeCounter : public juce::AudioProcessorListener
{
public:
    int changes = 0;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
};
