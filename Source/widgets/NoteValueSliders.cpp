#include "NoteValueSliders.h"

#include "NoteValues.h"

#include <cmath>

namespace
{
    constexpr double typedNameOffset = 0.01;
    constexpr double fadeInEnd = 10000.0;

    std::optional<int> bandOfName (const juce::String& name)
    {
        for (int band = 0; band < numNoteValues; ++band)
            if (name == noteValues[band].name)
                return band;

        return std::nullopt;
    }

    // A value in no band: two decimals, with "+" above 0.
    juce::String plainNumber (double value, bool signAboveZero)
    {
        const auto text = juce::String (value, 2);
        return signAboveZero && value > 0.0 ? "+" + text : text;
    }

    // The text typed into a note-value slider: up to any "Hz", trimmed; an
    // exact name gives its value, anything else its leading number (0 when
    // there is none, or when the number is not finite, as "nan" and "inf").
    double valueFromText (const juce::String& text, std::optional<double> (*valueOfName) (const juce::String&))
    {
        const auto name = text.upToFirstOccurrenceOf ("Hz", false, false).trim();

        if (const auto value = valueOfName (name))
            return *value;

        const auto number = name.getDoubleValue();
        return std::isfinite (number) ? number : 0.0;
    }
}

namespace NoteValueNames
{
    juce::String ofRate (double position)
    {
        const auto band = noteValueRateBand (position);
        return band >= 0 ? juce::String (noteValues[band].name) : plainNumber (position, false);
    }

    juce::String ofFadeIn (double milliseconds)
    {
        if (milliseconds == 0.0)
            return "Off";

        const auto band = noteValueFadeInBand (milliseconds);
        return band >= 0 ? juce::String (noteValues[band].name) : plainNumber (milliseconds, true);
    }

    std::optional<double> rateOfName (const juce::String& name)
    {
        const auto band = bandOfName (name);

        if (! band.has_value())
            return std::nullopt;

        return *band == 0 ? 0.0 : noteValues[*band].rateLowerBound + typedNameOffset;
    }

    std::optional<double> fadeInOfName (const juce::String& name)
    {
        if (name == "Off")
            return 0.0;

        const auto band = bandOfName (name);

        if (! band.has_value())
            return std::nullopt;

        // Fade-in bands run the other way: the next longer note value starts
        // where this one ends.
        return *band == 0 ? fadeInEnd : noteValues[*band - 1].fadeInLowerBound - typedNameOffset;
    }
}

//==============================================================================
double StringToValueSlider::getValueFromText (const juce::String& text)
{
    return valueFromText (text, NoteValueNames::rateOfName);
}

juce::String StringToValueSlider::getTextFromValue (double value)
{
    return noteValueTextFromPosition (value);
}

double StringToValueSliderForFadeIn::getValueFromText (const juce::String& text)
{
    return valueFromText (text, NoteValueNames::fadeInOfName);
}

juce::String StringToValueSliderForFadeIn::getTextFromValue (double value)
{
    return fadeInTextFromTime (value);
}
