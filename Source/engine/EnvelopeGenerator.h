#pragma once

//==============================================================================
// The attack-decay-sustain-release envelope of one voice: a five-state
// machine advanced one sample at a time, giving a level from 0 up to 1 (the
// attack's last step may pass 1 by a fraction of a step).
//
// The attack is a straight line over its time; the decay and the release
// follow phase^K, falling steeply at first and flattening towards their end.
// Each stage lasts its time in seconds (time x sample rate samples).
//
// Audio thread only; no allocation, no locking.
class EnvelopeGenerator
{
public:
    enum State : int
    {
        attackState  = 0,
        decayState   = 1,
        sustainState = 2,
        releaseState = 3,
        idleState    = 4
    };

    // The shaping exponent of the decay and the release. This exact value is
    // part of the sound; it is deliberately not 2^1.25 (2.378414230005442).
    static constexpr double shapeExponent = 2.3784142402328;

    // Stores the times (seconds) and the sustain level (0 .. 1); the envelope
    // starts idle at level 0.
    EnvelopeGenerator (float attack, float decay, float sustain, float release) noexcept;

    // Stores the four values; they act from the next process(). A time that
    // is not above 0 (including NaN) ends its stage at once.
    void setParameters (float attack, float decay, float sustain, float release) noexcept;

    // Enters the attack. From any state but release, level and phase restart
    // at 0; from the release, the attack continues from the release's phase.
    void noteOn() noexcept;

    // From attack, decay or sustain: enters the release from the current
    // level. Does nothing in release or idle.
    void noteOff() noexcept;

    // Goes idle at once; the level falls to 0 at the next process().
    void reset() noexcept;

    // Advances one sample at the given sample rate (Hz). The sustain, where
    // a held note spends most of its time, costs no call.
    void process (float sampleRate) noexcept
    {
        if (state == sustainState)
        {
            phase = sustainLevel;
            level = sustainLevel;
            return;
        }

        processStage (sampleRate);
    }

    int   getState() const noexcept     { return state; }
    float getLevel() const noexcept     { return level; }
    bool  isReleasing() const noexcept  { return state == releaseState; }
    bool  isActive() const noexcept     { return state == attackState || state == decayState || state == sustainState; }
    bool  isIdle() const noexcept       { return state == idleState; }

private:
    void processStage (float sampleRate) noexcept;

    int   state = idleState;
    float level = 0.0f;
    float phase = 0.0f;
    float releaseStartLevel = 0.0f;
    float attackTime;
    float decayTime;
    float sustainLevel;
    float releaseTime;
};
