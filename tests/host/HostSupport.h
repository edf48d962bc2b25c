#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "TestSupport.h"

// Path of the built bundle and of the module inside it.
juce::String velmoraBundlePath();
juce::String velmoraModulePath();

// The bundle's description as JUCE's VST3 hosting scans it.
juce::PluginDescription findVelmoraDescription();

// A new instance of the bundle's plug-in, prepared for 48 kHz and 512 samples.
std::unique_ptr<juce::AudioPluginInstance> createVelmoraInstance (double sampleRate = 48000.0, int blockSize = 512);

// Renders one block with no MIDI (parameter changes reach a VST3 processor only
// inside its processing call) and returns its loudest sample.
float renderSilentBlock (juce::AudioPluginInstance& instance, int numSamples = 512);
