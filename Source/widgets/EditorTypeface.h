#pragma once

#include <juce_graphics/juce_graphics.h>

// The one typeface all of the editor's text is set in: "Arial" where it is
// installed, otherwise "Liberation Sans", which has the same metrics. JUCE on
// Linux matches family names exactly, so asking for a family that is missing
// draws no text at all; every place that names the panels' typeface uses this.
const juce::String& getEditorTypefaceName();
