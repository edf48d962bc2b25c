// A user works the plug-in's editor in a real host window: the pointer is
// moved and clicked through the X server, as a person's mouse would, and the
// host must receive the edits as begin, perform and end of the right
// parameters; a change made by the host must show in the window.

#include <gtest/gtest.h>

#include "../editor/EditorTestSupport.h"
#include "HostSupport.h"
#include "StandaloneXErrors.h"

#include <cstdlib>
#include <vector>

namespace
{
    bool hasTool (const char* name)
    {
        return std::system ((juce::String ("command -v ") + name + " > /dev/null 2>&1").toRawUTF8()) == 0;
    }

    // Runs xdotool, then lets both sides handle what it caused.
    void xdotool (const juce::String& arguments)
    {
        EXPECT_EQ (std::system (("xdotool " + arguments).toRawUTF8()), 0) << arguments;
        EditorTest::runFor (60);
    }

    // A pixel of the screen as the X server shows it (the plug-in draws into a
    // window of its own inside the host's, which no component snapshot sees).
    juce::Colour screenPixelAt (juce::Point<int> at)
    {
        const auto file = juce::File::createTempFile (".xwd");
        const auto command = "xwd -root -silent -out " + file.getFullPathName().quoted();

        if (std::system (command.toRawUTF8()) != 0)
            return {};

        juce::MemoryBlock data;
        file.loadFileAsData (data);
        file.deleteFile();

        if (data.getSize() < 100)
            return {};

        const auto* bytes = static_cast<const juce::uint8*> (data.getData());
        const auto field = [bytes] (int i) { return juce::ByteOrder::bigEndianInt (bytes + 4 * i); };

        const auto headerSize = field (0), width = field (4), height = field (5), byteOrder = field (7);
        const auto bytesPerLine = field (12), colours = field (19);

        // Pixels of 24 or 32 bits, red, green and blue in the low 24; the
        // lines may be padded beyond width x pixel size.
        const auto stride = field (11) / 8;
        const auto offset = headerSize + 12 * colours + (juce::uint32) at.y * bytesPerLine + stride * (juce::uint32) at.x;

        if (stride < 3 || field (14) != 0xff0000 || field (15) != 0xff00 || field (16) != 0xff
            || at.x < 0 || at.y < 0 || (juce::uint32) at.x >= width || (juce::uint32) at.y >= height
            || data.getSize() < offset + stride)
            return {};

        const auto* p = bytes + offset;
        const auto v = byteOrder == 0 ? juce::ByteOrder::littleEndian24Bit (p)
                                      : juce::ByteOrder::bigEndian24Bit (p + stride - 3);
        return juce::Colour ((juce::uint8) (v >> 16), (juce::uint8) (v >> 8), (juce::uint8) v);
    }

    // What the host hears of the plug-in's parameters, by display name.
    class HostEditLog : private juce::AudioProcessorParameter::Listener
    {
    public:
        explicit HostEditLog (juce::AudioProcessor& p) : processor (p)
        {
            for (auto* parameter : processor.getParameters())
                parameter->addListener (this);
        }

        ~HostEditLog() override
        {
            for (auto* parameter : processor.getParameters())
                parameter->removeListener (this);
        }

        std::vector<std::pair<char, juce::String>> events;   // 'b'egin, 'v'alue, 'e'nd

        juce::String describe() const
        {
            juce::String s;

            for (auto& e : events)
                s << e.first << " " << e.second << "; ";

            return s;
        }

    private:
        juce::String nameOf (int index) const { return processor.getParameters()[index]->getName (64); }

        void parameterValueChanged (int index, float) override { events.push_back ({ 'v', nameOf (index) }); }
        void parameterGestureChanged (int index, bool starting) override
        {
            events.push_back ({ starting ? 'b' : 'e', nameOf (index) });
        }

        juce::AudioProcessor& processor;
    };

    juce::AudioProcessorParameter* findParameter (juce::AudioProcessor& p, const juce::String& name)
    {
        for (auto* parameter : p.getParameters())
            if (parameter->getName (64) == name)
                return parameter;

        return nullptr;
    }

    // One begin, then only values, then one end, all on the named parameter.
    void expectOneGesture (const HostEditLog& log, const juce::String& name)
    {
        ASSERT_GE (log.events.size(), 3u) << log.describe();
        EXPECT_EQ (log.events.front(), std::make_pair ('b', name)) << log.describe();
        EXPECT_EQ (log.events.back(), std::make_pair ('e', name)) << log.describe();

        for (size_t i = 1; i + 1 < log.events.size(); ++i)
            EXPECT_EQ (log.events[i], std::make_pair ('v', name)) << log.describe();
    }
}

TEST (RealHostEditor, APointerDragOnAKnobAndAClickOnAToggleReachTheHostAsEdits)
{
    SKIP_WITHOUT_DISPLAY();

    ASSERT_TRUE (hasTool ("xdotool") && hasTool ("xwd")) << "run scripts/setup.sh: the test needs xdotool and xwd";

    // The pointer and the keyboard focus are shared with every test program
    // on this display.
    EditorTest::ScreenLock screen;

    auto instance = createVelmoraInstance();
    ASSERT_NE (instance, nullptr);
    auto* level = findParameter (*instance, "Oscillator 1 | Level");
    auto* power = findParameter (*instance, "Oscillator 2 | Power");
    ASSERT_TRUE (level != nullptr && power != nullptr);

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditor());
    ASSERT_NE (editor, nullptr);

    juce::DocumentWindow window ("Velmora host", juce::Colours::black, 0);
    window.setContentNonOwned (editor.get(), true);
    window.setTopLeftPosition (0, 0);
    window.setVisible (true);
    EditorTest::runFor (800);   // the plug-in's view attaches and paints

    const auto origin = editor->getScreenPosition();
    const auto at = [origin] (int x, int y) { return juce::String (origin.x + x) + " " + juce::String (origin.y + y); };

    // Drag oscillator 1's Level knob (its centre is at 540, 68) upwards.
    HostEditLog log (*instance);
    const auto before = level->getValue();
    xdotool ("mousemove --sync " + at (540, 68));
    xdotool ("mousedown 1");

    for (int step = 1; step <= 4; ++step)
        xdotool ("mousemove --sync " + at (540, 68 - 8 * step));

    xdotool ("mouseup 1");
    EditorTest::runFor (200);

    expectOneGesture (log, "Oscillator 1 | Level");
    EXPECT_GT (level->getValue(), before);

    // Click oscillator 2's power button (at 8, 122, 18 x 18): off to on.
    log.events.clear();
    xdotool ("mousemove --sync " + at (17, 131));
    xdotool ("click 1");
    EditorTest::runFor (200);

    expectOneGesture (log, "Oscillator 2 | Power");
    EXPECT_EQ (log.events.size(), 3u) << log.describe();
    EXPECT_GE (power->getValue(), 0.5f);

    // Keep the pointer off the knob and its caption.
    xdotool ("mousemove --sync " + at (700, 500));

    // From the host: at level 0 the knob's value arc is empty; at 1 it runs
    // to the end of the track, which passes (557, 73).
    const auto arcPixel = [&] { return screenPixelAt (origin + juce::Point<int> (557, 73)).getBrightness(); };

    level->setValueNotifyingHost (0.0f);
    renderSilentBlock (*instance);
    EditorTest::runFor (300);
    const auto emptyArc = arcPixel();

    level->setValueNotifyingHost (1.0f);
    renderSilentBlock (*instance);

    // Screen captures stall both sides' message handling, so what counts is
    // the time the message loop ran before the change showed: a few ticks of
    // the panel's 50 ms timer, after the host has handed the value over.
    int loopMs = 0;
    float fullArc = 0.0f;

    while (loopMs < 3000)
    {
        EditorTest::runFor (100);
        loopMs += 100;
        fullArc = arcPixel();

        if (fullArc > emptyArc + 0.2f)
            break;
    }

    EXPECT_GT (fullArc, emptyArc + 0.2f) << "empty " << emptyArc << ", full " << fullArc;
    EXPECT_LE (loopMs, 300) << "shown only after " << loopMs << " ms of message handling";

    window.clearContentComponent();
    editor.reset();
    EditorTest::runFor (50);
}
