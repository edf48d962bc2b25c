// Opens the editor in a window on a processor that has rendered a held note
// with a few settings away from their defaults (or, with --default-patch, all
// at their defaults), lets the scope views take their blocks, and writes the
// editor as a PNG. With --destinations PANEL it
// opens that panel's destination call-out first and draws the box over the
// editor where it stands on the screen.

#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "ToolSession.h"

#include <array>
#include <cmath>
#include <iostream>
#include <memory>
#include <optional>

namespace
{
    const std::pair<const char*, EditorLayout::Slot> panelsWithDestinations[] = {
        { "envelope1", EditorLayout::envelope1 },   { "envelope2", EditorLayout::envelope2 },
        { "velocity", EditorLayout::velocity },     { "aftertouch", EditorLayout::aftertouch },
        { "controller1", EditorLayout::controller1 }, { "controller2", EditorLayout::controller2 },
    };

    std::optional<EditorLayout::Slot> slotNamed (const juce::String& name)
    {
        for (auto& [panelName, slot] : panelsWithDestinations)
            if (name == panelName)
                return slot;

        return std::nullopt;
    }

    DestinationPage* destinationPageOf (juce::Component* panel)
    {
        if (auto* envelope = dynamic_cast<EnvelopeComponent*> (panel))
            return &envelope->destinations;

        if (auto* source = dynamic_cast<ModulationSourceComponent*> (panel))
            return &source->destinations;

        return nullptr;
    }

    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    // Feeds the scopes the way the processor does, from a tone of our own, for
    // when the processor has produced nothing to show.
    void feedTestTone (VelmoraAudioProcessor& processor)
    {
        ScopeCollector left (processor.scopeQueueL), right (processor.scopeQueueR);
        std::array<float, blockSize> l, r;
        double phase = 0.0;
        const auto increment = juce::MathConstants<double>::twoPi * 261.63 / sampleRate;

        for (int block = 0; block < 8; ++block)
        {
            for (int i = 0; i < blockSize; ++i, phase += increment)
            {
                l[(size_t) i] = (float) (0.7 * std::sin (phase) + 0.2 * std::sin (3.0 * phase));
                r[(size_t) i] = (float) (0.5 * std::sin (phase + 0.6));
            }

            left.process (l.data(), l.size());
            right.process (r.data(), r.size());
        }
    }
}

int main (int argc, char** argv)
{
    // --unison-page N opens the editor with the Unison panel on page N;
    // --destinations PANEL opens that panel's destination call-out (envelope1,
    // envelope2, velocity, aftertouch, controller1 or controller2; the old
    // --envelope1-destinations means envelope1); --default-patch leaves every
    // setting at its default and no caption hovered.
    int unisonPage = 0;
    bool defaultPatch = false;
    juce::String destinationsOf;
    const char* output = nullptr;
    bool usable = true;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);

        if (arg == "--unison-page" && i + 1 < argc)
            unisonPage = juce::String (argv[++i]).getIntValue();
        else if (arg == "--destinations" && i + 1 < argc)
            destinationsOf = argv[++i];
        else if (arg == "--default-patch")
            defaultPatch = true;
        else if (arg == "--envelope1-destinations")
            destinationsOf = "envelope1";
        else if (output == nullptr && ! arg.startsWith ("--"))
            output = argv[i];
        else
            usable = false;
    }

    const auto destinationSlot = destinationsOf.isEmpty() ? std::optional<EditorLayout::Slot>() : slotNamed (destinationsOf);

    if (! usable || output == nullptr || (destinationsOf.isNotEmpty() && ! destinationSlot.has_value()))
    {
        std::cerr << "usage: velmora_screenshot [--default-patch] [--unison-page N] [--destinations PANEL] <output.png>\n";
        return 2;
    }

    ToolSession session (sampleRate, blockSize);
    auto& processor = session.processor;

    // A patch that shows more than the defaults: both tone oscillators on,
    // a band-pass filter with some resonance, a little drive.
    if (! defaultPatch)
    {
        processor.oscillator1Parameters.waveform->operator= (3);
        *processor.oscillator1Parameters.level = 0.8f;
        *processor.oscillator2Parameters.power = true;
        *processor.oscillator2Parameters.transpose = 7.0f;
        processor.oscillator2Parameters.modulator->operator= (1);
        *processor.oscillator2Parameters.modulation = 0.35f;
        *processor.oscillator4Parameters.power = true;
        processor.oscillator4Parameters.filterType->operator= (1);
        *processor.oscillator4Parameters.level = 0.2f;
        processor.filterParameters.type->operator= (2);
        *processor.filterParameters.cutoff = 2400.0f;
        *processor.filterParameters.resonance = 0.45f;
        *processor.filterParameters.oscillator4 = false;
        *processor.driveParameters.gain = 6.0f;
        *processor.outputParameters.gain = -6.0f;
    }

    // Play middle C for half a second.
    processor.keyboardState.noteOn (1, 60, 0.8f);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (int block = 0; block < (int) (0.5 * sampleRate) / blockSize; ++block)
    {
        midi.clear();
        processor.processBlock (buffer, midi);
    }

    if (processor.scopeQueueL.getNumWaiting() == 0 && processor.scopeQueueR.getNumWaiting() == 0)
    {
        std::cout << "the processor gave the scopes nothing; showing a test tone instead\n";
        feedTestTone (processor);
    }

    // After prepareToPlay, which puts the page back to 0.
    processor.setUnisonPage (0, unisonPage);

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (0);
    editor->setVisible (true);

    // Keep the pointer off the keyboard, whose keys light up under it.
    juce::Desktop::setMousePosition (editor->localPointToGlobal (juce::Point<int> (700, 700)));

    // Show one hovered caption: the filter's cutoff reads its value.
    if (! defaultPatch)
        if (auto* filter = dynamic_cast<FilterComponent*> (dynamic_cast<VelmoraAudioProcessorEditor&> (*editor)
                                                               .getChildInSlot (EditorLayout::filter)))
            filter->cutoff.isHovered = true;

    // The views take one block per 33 ms tick; give them all of them.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (400);

    auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);

    if (destinationSlot.has_value())
    {
        auto& page = *destinationPageOf (
            dynamic_cast<VelmoraAudioProcessorEditor&> (*editor).getChildInSlot (*destinationSlot));
        page.open();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);

        if (auto* box = page.getCallOutBox())
        {
            // The box is a window of its own: draw it over the editor, both
            // where they stand on the screen.
            const auto editorArea = editor->getScreenBounds();
            const auto boxArea = box->getScreenBounds();
            const auto area = editorArea.getUnion (boxArea);
            juce::Image composed (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
            juce::Graphics g (composed);
            g.drawImageAt (image, editorArea.getX() - area.getX(), editorArea.getY() - area.getY());
            g.drawImageAt (box->createComponentSnapshot (box->getLocalBounds(), true, 1.0f),
                           boxArea.getX() - area.getX(), boxArea.getY() - area.getY());
            image = composed;
            std::cout << "call-out at " << boxArea.toString() << " on the screen, editor at "
                      << editorArea.toString() << "\n";
            page.closeIfOpen();
        }
        else
        {
            std::cerr << "the call-out did not open\n";
        }
    }

    const juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (output));
    file.deleteFile();

    bool written = false;

    {
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        written = out.openedOk() && png.writeImageToStream (image, out);
    }

    editor->removeFromDesktop();
    processor.editorBeingDeleted (editor.get());
    editor.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    processor.keyboardState.noteOff (1, 60, 0.0f);

    if (! written)
    {
        std::cerr << "cannot write " << file.getFullPathName() << "\n";
        return 1;
    }

    std::cout << "wrote " << file.getFullPathName() << " (" << image.getWidth() << " x " << image.getHeight() << ")\n";
    return 0;
}
