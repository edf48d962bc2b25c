/*
 * Tests the oscilloscope views fed by a ScopeQueue. Helpers push constant blocks into the queue,
 * render the view to an image and find the trace's vertical centre in a column by weighting each
 * pixel's ink. The left view's ink is read from its green channel against its opaque background,
 * and the right view's ink from alpha. Each timerCallback takes at most one waiting block, oldest
 * first, and a value v is drawn at y = 40 - 40v in this 80-pixel-high view. The last test, run in
 * a real window, checks which areas get repainted.
 */
#include "EditorTestSupport.h"
#include "OscilloscopeViews.h"

#include <array>
#include <vector>

namespace
{
    // With this height, mid height is y 40, and a value of 0.5 maps to y 20.
    constexpr int viewWidth = 120;
    constexpr int viewHeight = 80;
    const juce::Colour leftBackground (0xff242424);
    const juce::Colour leftTrace (0xff00c3e3);
    const juce::Colour rightTrace (0xff9f9f9f);

    void pushConstantBlock (ScopeQueue& queue, float value)
    {
        std::array<float, ScopeQueue::blockSize> block;
        block.fill (value);
        queue.push (block.data());
    }

    // How much of the left view's trace colour a pixel holds, 0 (background) to 1.
    float leftInk (const juce::Image& image, int x, int y)
    {
        const auto pixel = image.getPixelAt (x, y);
        // Green is the channel used because it differs between the trace and background colours.
        // Clamping keeps anti-aliased pixels and other colours within 0 to 1.
        return juce::jlimit (0.0f, 1.0f, (float) (pixel.getGreen() - leftBackground.getGreen())
                                             / (float) (leftTrace.getGreen() - leftBackground.getGreen()));
    }

    // The right view paints on a transparent ground: its ink is the alpha.
    float rightInk (const juce::Image& image, int x, int y)
    {
        return image.getPixelAt (x, y).getFloatAlpha();
    }

    // The vertical centre of the trace in one column (ink-weighted mean of the
    // pixel centres), or -1 when the column has no ink.
    template <typename InkFunction>
    float traceCentre (const juce::Image& image, int x, InkFunction ink)
    {
        // Example: ink of 0.5 in rows 39 and 40 adds pixel centres 39.5 and 40.5 at equal weight,
        // so the centre comes out at 40.
        float weight = 0.0f, sum = 0.0f;

        for (int y = 0; y < image.getHeight(); ++y)
        {
            const auto w = ink (image, x, y);
            weight += w;
            sum += w * ((float) y + 0.5f);
        }

        // Total ink of 0.05 or less is treated as an empty column, so faint stray pixels can't
        // produce a centre.
        return weight > 0.05f ? sum / weight : -1.0f;
    }

    float centreOfTrace (juce::Component& view, int x = 60)
    {
        // Renders a fresh snapshot on every call, so it always measures the view as it is now.
        return traceCentre (EditorTest::snapshot (view), x, leftInk);
    }

    struct ScopeViewTest : public ::testing::Test
    {
        // Declared before the view, so the queue exists when the view is constructed with it.
        ScopeQueue queue;
        ScopeComponentL<float> view { queue };

        // Sized before any test renders a snapshot of the view.
        void SetUp() override { view.setSize (viewWidth, viewHeight); }

        // The leading :: reaches the free function, which this member would otherwise hide.
        float centreOfTrace (int x = 60) { return ::centreOfTrace (view, x); }
    };
}

//==============================================================================
TEST_F (ScopeViewTest, ANewViewDrawsAFlatLineAtMidHeightAcrossTheWholeWidth)
{
    const auto image = EditorTest::snapshot (view);
    ASSERT_EQ (image.getWidth(), viewWidth);
    ASSERT_EQ (image.getHeight(), viewHeight);

    for (int x : { 0, 1, 30, 60, 90, 118, 119 })
        EXPECT_NEAR (traceCentre (image, x, leftInk), 40.0f, 0.25f) << "column " << x;

    // Away from the line the view shows its background colour.
    for (auto point : { juce::Point<int> (5, 5), juce::Point<int> (60, 20), juce::Point<int> (110, 75) })
        EXPECT_EQ (image.getPixelAt (point.x, point.y), leftBackground) << point.toString();

    // The line is drawn in the trace colour, spread over the two rows around y 40.
    const auto upper = image.getPixelAt (60, 39), lower = image.getPixelAt (60, 40);
    // The two rows around y 40 are equal and together hold most of the trace colour, so the line
    // straddles the boundary between them.
    EXPECT_GT (leftInk (image, 60, 39) + leftInk (image, 60, 40), 0.6f);
    EXPECT_LT (upper.getRed(), leftBackground.getRed());
    EXPECT_GT (upper.getBlue(), upper.getGreen());
    EXPECT_EQ (upper, lower);
}

TEST_F (ScopeViewTest, FullScaleSamplesTouchTheTopAndBottomEdges)
{
    struct Case { float value; int inkedRow; std::vector<int> clearRows; };

    // 1.0 maps to y 0; -1.0 maps to y 80, which clamps into the last row, 79; 0.5 maps to y 20, so
    // row 19 is inked. The clear rows avoid the inked rows' neighbours.
    const Case cases[] = {
        {  1.0f,  0, {  2, 40, 79 } },
        { -1.0f, 79, {  0, 40, 77 } },
        {  0.5f, 19, {  0, 40, 79 } },
    };

    for (const auto& c : cases)
    {
        // The cases share one queue and run in order; each tick takes the block pushed just before
        // it.
        pushConstantBlock (queue, c.value);
        view.timerCallback();
        const auto image = EditorTest::snapshot (view);

        for (int x : { 0, 60, 119 })
        {
            EXPECT_GT (leftInk (image, x, c.inkedRow), 0.3f) << "value " << c.value << ", column " << x;

            for (auto row : c.clearRows)
                EXPECT_EQ (leftInk (image, x, row), 0.0f) << "value " << c.value << ", row " << row;
        }
    }
}

TEST_F (ScopeViewTest, EachTickTakesOneBlockAndAnEmptyQueueKeepsTheOldTrace)
{
    pushConstantBlock (queue, 0.5f);
    pushConstantBlock (queue, -0.5f);

    view.timerCallback();
    // One tick took exactly one block; the second block, -0.5, is still waiting.
    EXPECT_EQ (queue.getNumWaiting(), 1);
    EXPECT_NEAR (centreOfTrace(), 20.0f, 0.25f);

    view.timerCallback();
    EXPECT_EQ (queue.getNumWaiting(), 0);
    EXPECT_NEAR (centreOfTrace(), 60.0f, 0.25f);

    // With the queue empty, further ticks keep showing the last trace, at y 60.
    for (int tick = 0; tick < 3; ++tick)
    {
        view.timerCallback();
        EXPECT_NEAR (centreOfTrace(), 60.0f, 0.25f) << "tick " << tick;
    }
}

TEST_F (ScopeViewTest, AFullQueueOfFourBlocksDrainsInFourTicksOldestFirst)
{
    const float values[] = { 0.75f, 0.25f, -0.25f, -0.75f };

    for (auto v : values)
        pushConstantBlock (queue, v);

    ASSERT_EQ (queue.getNumWaiting(), 4);

    for (int tick = 0; tick < 4; ++tick)
    {
        view.timerCallback();
        EXPECT_EQ (queue.getNumWaiting(), 3 - tick);
        // Expected centres are 10, 30, 50 and 70: 0.75 maps to y 10 and -0.75 to y 70.
        EXPECT_NEAR (centreOfTrace(), 40.0f - values[tick] * 40.0f, 0.25f) << "tick " << tick;
    }
}

TEST_F (ScopeViewTest, TheTraceFollowsTheSamplesFromLeftToRight)
{
    // A ramp from -1 to +1: sample i at x = i * 120 / 511.
    std::array<float, ScopeQueue::blockSize> ramp;

    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = -1.0f + 2.0f * (float) i / (float) (ramp.size() - 1);

    queue.push (ramp.data());
    view.timerCallback();
    const auto image = EditorTest::snapshot (view);

    for (int x : { 15, 45, 60, 75, 105 })
    {
        // Column x covers the samples at its centre, x + 0.5. For x = 60 the value is about
        // 0.0083, which maps to y about 39.67.
        const auto expected = 40.0f - (-1.0f + 2.0f * ((float) x + 0.5f) / (float) viewWidth) * 40.0f;
        EXPECT_NEAR (traceCentre (image, x, leftInk), expected, 1.0f) << "column " << x;
    }
}

TEST_F (ScopeViewTest, TheViewTakesBlocksByItselfAtThirtyPerSecond)
{
    for (auto v : { 0.1f, 0.2f, 0.3f, 0.4f })
        pushConstantBlock (queue, v);

    // Four ticks of 33 ms each.
    EXPECT_TRUE (EditorTest::runUntil ([this] { return queue.getNumWaiting() == 0; }));
    // Integer division makes the interval 33 ms.
    EXPECT_EQ (view.getTimerInterval(), 1000 / 30);
}

TEST (ScopeViewRight, DrawsOnlyAGreyTraceOnATransparentGround)
{
    ScopeQueue queue;
    ScopeComponentR<float> view (queue);
    view.setSize (viewWidth, viewHeight);

    pushConstantBlock (queue, -0.5f);
    view.timerCallback();
    const auto image = EditorTest::snapshot (view);

    // -0.5 maps to y 60, the same mapping as the left view.
    EXPECT_NEAR (traceCentre (image, 60, rightInk), 60.0f, 0.25f);
    EXPECT_EQ (image.getPixelAt (60, 20).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (5, 5).getAlpha(), 0);

    const auto ink = image.getPixelAt (60, 59);
    EXPECT_GT (ink.getAlpha(), 0);

    // All three colour channels must be close to the grey trace colour, within 2.
    for (auto channel : { ink.getRed(), ink.getGreen(), ink.getBlue() })
        EXPECT_NEAR (channel, rightTrace.getRed(), 2) << ink.toString();
}

//==============================================================================
// In a window, a tick with nothing new in the queue paints nothing; a tick
// that takes a trace paints the view.
TEST (ScopeViewOnScreen, RepaintsOnlyWhenATraceArrives)
{
    SKIP_WITHOUT_DISPLAY();
    EditorTest::ScreenLock screenLock;

    ScopeQueue queue;
    ScopeComponentL<float> view (queue);
    juce::Component window;
    EditorTest::PaintProbe probe;
    window.setSize (viewWidth + 20, viewHeight + 20);
    window.addAndMakeVisible (view);
    view.setBounds (10, 10, viewWidth, viewHeight);
    // The probe covers the whole window, so paints anywhere in it are recorded.
    probe.cover (window);

    // The window's opening paints must finish first; otherwise they would show up in the first
    // round's results.
    const auto opened = probe.showAndSettle (window);
    ASSERT_FALSE (opened.firstPaint.isEmpty()) << "the window never painted";
    ASSERT_TRUE (opened.stillPainting.isEmpty())
        << "the window kept painting " << EditorTest::describe (opened.stillPainting);

    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE (round);

        // Nothing new: neither these ticks nor the view's own timer paint.
        const auto still = EditorTest::tryPaints ([&]
        {
            for (int tick = 0; tick < 10; ++tick)
                view.timerCallback();

            return probe.paintsUpToMarker();
        }, EditorTest::paintedNothing);

        EXPECT_TRUE (still.passed) << still.painted;

        // A trace arrives: the view shows it, and nothing else is painted.
        const auto shown = EditorTest::tryPaints ([&]
        {
            // The value alternates between rounds, so each round's trace differs from the one
            // before; it is checked at y 20 or y 60.
            pushConstantBlock (queue, round % 2 == 0 ? 0.5f : -0.5f);
            view.timerCallback();
            return probe.nextPaint();
        },
        [&] (const juce::RectangleList<int>& painted) { return painted.getBounds() == view.getBounds(); },
        [&] { probe.settle(); });

        // The painted area must be exactly the view's bounds inside the window, at (10, 10), and
        // nothing more.
        EXPECT_TRUE (shown.passed) << shown.painted << "the view is at " << view.getBounds().toString();
        EXPECT_NEAR (centreOfTrace (view), round % 2 == 0 ? 20.0f : 60.0f, 0.25f);
    }

    // Taken off the desktop before the window and the view inside it are destroyed.
    window.removeFromDesktop();
}
