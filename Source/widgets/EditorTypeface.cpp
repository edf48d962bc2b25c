/*
 * The installed typeface list is searched only on the first call, and the static keeps the chosen
 * name after that.
 */
#include "EditorTypeface.h"

const juce::String& getEditorTypefaceName()
{
    static const juce::String name = juce::Font::findAllTypefaceNames().contains ("Arial")
                                         ? juce::String ("Arial")
                                         : juce::String ("Liberation Sans");
    return name;
}
