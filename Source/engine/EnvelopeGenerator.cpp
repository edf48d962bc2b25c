#include "EnvelopeGenerator.h"

#include <cmath>
#include <limits>

namespace
{
    // A sustain level that is not a number would poison every later level
    // (the decay could never reach it and the release would start from NaN):
    // NaN counts as 0, and an infinite level as the nearer end of 0 .. 1.
    float sanitisedSustain (float sustain) noexcept
    {
        if (std::isnan (sustain))
            return 0.0f;

        if (std::isinf (sustain))
            return sustain > 0.0f ? 1.0f : 0.0f;

        return sustain;
    }

    // The phase step of a stage lasting `time` seconds at `sampleRate`: the
    // length in samples is formed in single precision, the reciprocal in
    // double. A length that is not above 0 (a rate of 0, or a rate that is
    // negative or not a number) has no samples to spread over: the stage
    // ends within this sample, as with an infinitely large step.
    double stepFor (float time, float sampleRate) noexcept
    {
        const float samples = time * sampleRate;

        if (! (samples > 0.0f))
            return std::numeric_limits<double>::infinity();

        return 1.0 / (double) samples;
    }

    // phase^K held within 0 .. 1; a phase at or below 0 (whose power has no
    // real value, or is 0) gives 0.
    float shaped (float phase) noexcept
    {
        if (! (phase > 0.0f))
            return 0.0f;

        const auto value = (float) std::pow ((double) phase, EnvelopeGenerator::shapeExponent);
        return value > 1.0f ? 1.0f : value;
    }
}

EnvelopeGenerator::EnvelopeGenerator (float attack, float decay, float sustain, float release) noexcept
    : attackTime (attack),
      decayTime (decay),
      sustainLevel (sanitisedSustain (sustain)),
      releaseTime (release)
{
}

void EnvelopeGenerator::setParameters (float attack, float decay, float sustain, float release) noexcept
{
    attackTime = attack;
    decayTime = decay;
    sustainLevel = sanitisedSustain (sustain);
    releaseTime = release;
}

void EnvelopeGenerator::noteOn() noexcept
{
    // Restarting from a release continues from its phase, so a voice taken
    // over while it fades does not click back to 0.
    if (state != releaseState)
    {
        level = 0.0f;
        phase = 0.0f;
    }

    state = attackState;
}

void EnvelopeGenerator::noteOff() noexcept
{
    if (isActive())
    {
        phase = 1.0f;
        releaseStartLevel = level;
        state = releaseState;
    }
}

void EnvelopeGenerator::reset() noexcept
{
    phase = 0.0f;
    state = idleState;
}

void EnvelopeGenerator::processStage (float sampleRate) noexcept
{
    // Every comparison with 0 below is written so that a time that is not a
    // number counts as "not above 0".
    switch (state)
    {
        case attackState:
            if (attackTime > 0.0f)
            {
                phase = (float) ((double) phase + stepFor (attackTime, sampleRate));
                level = phase;

                if (phase >= 1.0f)
                {
                    // The last step may overshoot 1 by a fraction of a step;
                    // a step too large to represent ends exactly at 1.
                    if (std::isinf (level))
                        level = 1.0f;

                    phase = 1.0f;
                    state = decayState;
                }
            }
            else
            {
                phase = 1.0f;
                state = decayState;
            }
            break;

        case decayState:
            if (decayTime > 0.0f)
            {
                phase = (float) ((double) phase - stepFor (decayTime, sampleRate));
                level = (1.0f - sustainLevel) * shaped (phase) + sustainLevel;

                if (level <= sustainLevel)
                {
                    phase = sustainLevel;
                    state = sustainState;
                }
            }
            else
            {
                phase = sustainLevel;
                state = sustainState;
            }
            break;

        case sustainState:
            // Follows the sustain setting at once.
            phase = sustainLevel;
            level = sustainLevel;
            break;

        case releaseState:
            if (releaseTime > 0.0f)
            {
                phase = (float) ((double) phase - stepFor (releaseTime, sampleRate));
                level = (float) ((double) releaseStartLevel * (double) shaped (phase));

                if (level <= 0.0f)
                {
                    // The release always ends on exactly 0.
                    level = 0.0f;
                    phase = 0.0f;
                    state = idleState;
                }
            }
            else
            {
                phase = 0.0f;
                state = idleState;
            }
            break;

        case idleState:
            level = phase;
            break;

        default:
            break;
    }
}
