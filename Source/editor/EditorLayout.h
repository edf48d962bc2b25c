#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

//==============================================================================
// The editor's fixed layout: one slot per child, in the order the children are
// added (later ones lie above earlier ones), each with its bounds in editor
// pixels. Nothing scales; the host cannot resize the editor.
namespace EditorLayout
{
    constexpr int width = 1456;
    constexpr int height = 536;

    // The upper block (oscillators to LFOs) is a shade darker than the strip below.
    constexpr int upperBlockHeight = 336;
    constexpr juce::uint32 backgroundColour = 0xff292929;
    constexpr juce::uint32 upperBlockColour = 0xff272727;

    constexpr float keyWidth = 24.0f;
    constexpr int tooltipDelayMs = 700;

    enum Slot
    {
        oscillator1,
        oscillator2,
        oscillator3,
        oscillator4,
        drive,
        filter,
        output,
        envelope1,
        envelope2,
        lfo1,
        lfo2,
        glide,
        voicing,
        unison,
        pitchwheel,
        velocity,
        aftertouch,
        controller1,
        controller2,
        information,
        scopeLeft,
        scopeRight,
        keyboard,
        numSlots
    };

    struct Placement
    {
        int x, y, width, height;
    };

    // The velocity, aftertouch and controller panels overlap the right end of the
    // pitch-wheel panel and, added after it, lie above it. Both scope views share
    // one rectangle inside the information panel's corner.
    inline constexpr std::array<Placement, numSlots> placements {{
        {    0,   0, 576, 112 },    // oscillator 1
        {    0, 112, 576, 112 },    // oscillator 2
        {    0, 224, 352, 112 },    // oscillator 3
        {  352, 224, 224, 112 },    // oscillator 4
        {  576,   0,  72, 336 },    // drive
        {  648,   0, 128, 336 },    // filter
        {  776,   0,  72, 336 },    // output
        {  848,   0, 352, 168 },    // envelope 1
        {  848, 168, 352, 168 },    // envelope 2
        { 1200,   0, 128, 336 },    // LFO 1
        { 1328,   0, 128, 336 },    // LFO 2
        {    0, 336, 184, 112 },    // glide
        {  184, 336, 240, 112 },    // voicing
        {  424, 336, 480, 112 },    // unison
        {  904, 336, 352, 112 },    // pitch wheel
        { 1024, 336,  56, 112 },    // velocity
        { 1080, 336,  56, 112 },    // aftertouch
        { 1136, 336,  56, 112 },    // controller 1
        { 1192, 336,  64, 112 },    // controller 2
        { 1256, 344, 200, 192 },    // information
        { 1264, 360, 120,  80 },    // left scope view
        { 1264, 360, 120,  80 },    // right scope view
        {    8, 448, 1240, 80 },    // keyboard
    }};

    inline juce::Rectangle<int> boundsOf (Slot slot)
    {
        const auto& p = placements[(size_t) slot];
        return { p.x, p.y, p.width, p.height };
    }
}
