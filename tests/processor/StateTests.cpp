/*
 * Tests of saving and restoring the processor's state. A saved block holds the magic text, a
 * 4-byte little-endian text length, a single-line XML text and one zero byte. The XML element has
 * one attribute per parameter, named by index, followed by "unison". The helpers move between a
 * processor, a memory block and XML, in the same binary layout that JUCE's copyXmlToBinary writes.
 * The tests check attribute order, how values are formatted, how values are decoded and clamped,
 * the fallbacks, defaults for missing attributes, round trips, rejection of damaged blocks and the
 * absence of needless notifications.
 */
#include <gtest/gtest.h>

#include "PluginProcessor.h"
#include "TestSupport.h"

#include <random>

namespace
{
    juce::MemoryBlock save (VelmoraAudioProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    std::unique_ptr<juce::XmlElement> saveXml (VelmoraAudioProcessor& p)
    {
        auto block = save (p);
        // Returns null if the block cannot be read in the JUCE binary XML layout.
        return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    }

    void restore (VelmoraAudioProcessor& p, const juce::XmlElement& xml)
    {
        juce::MemoryBlock block;
        // Wraps the element in the same header and zero byte that save produces, so
        // setStateInformation accepts it.
        juce::AudioProcessor::copyXmlToBinary (xml, block);
        p.setStateInformation (block.getData(), (int) block.getSize());
    }

    // What a host or the voices read of each parameter: a switch's state, a
    // choice's index, an int's or a float's value.
    std::vector<float> values (VelmoraAudioProcessor& p)
    {
        std::vector<float> v;
        // Values follow getParameters order, so vector indices equal the parameter indices used
        // below, such as 205 and 208.
        for (auto* param : p.getParameters())
        {
            // The classes are tried in this order; a parameter that is none of the first three is
            // read as a float.
            if (auto* b = dynamic_cast<juce::AudioParameterBool*> (param))
                v.push_back (b->get() ? 1.0f : 0.0f);
            else if (auto* c = dynamic_cast<juce::AudioParameterChoice*> (param))
                v.push_back ((float) c->getIndex());
            else if (auto* i = dynamic_cast<juce::AudioParameterInt*> (param))
                v.push_back ((float) i->get());
            else
                v.push_back (dynamic_cast<juce::AudioParameterFloat*> (param)->get());
        }
        return v;
    }

    // The default tag matches what save writes, giving one element with a single attribute.
    juce::XmlElement elementWith (const char* id, const juce::String& text, const char* tag = "velmoraParameters")
    {
        juce::XmlElement xml (tag);
        xml.setAttribute (juce::Identifier (id), text);
        return xml;
    }
}

TEST (State, BlockHoldsMagicCountTextAndOneZeroByte)
{
    VelmoraAudioProcessor p;
    auto block = save (p);
    auto* bytes = static_cast<const unsigned char*> (block.getData());

    // The header plus the zero byte take 9 bytes, so any larger size means there is text.
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) bytes, 4), "VC2!");
    // The count is the text length: 4 magic bytes + 4 count bytes + count bytes of text + 1 zero
    // byte gives count + 9.
    const auto count = juce::ByteOrder::littleEndianInt (bytes + 4);
    EXPECT_EQ ((size_t) count + 9, block.getSize());
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const auto text = juce::String::fromUTF8 ((const char*) bytes + 8, (int) count);
    EXPECT_TRUE (text.startsWith ("<?xml"));
    EXPECT_FALSE (text.containsChar ('\n'));   // single-line form
    EXPECT_TRUE (text.contains ("<velmoraParameters "));
}

TEST (State, AttributesAreTheIdsInOrderThenUnison)
{
    VelmoraAudioProcessor p;
    auto xml = saveXml (p);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("velmoraParameters"));
    EXPECT_EQ (xml->getNumChildElements(), 0);
    // 355 parameter attributes, named "0" to "354" in parameter order, then "unison", which reads
    // "0" on a fresh instance.
    ASSERT_EQ (xml->getNumAttributes(), 356);

    for (int i = 0; i < 355; ++i)
        EXPECT_EQ (xml->getAttributeName (i), juce::String (i));

    EXPECT_EQ (xml->getAttributeName (355), "unison");
    EXPECT_EQ (xml->getAttributeValue (355), "0");
}

TEST (State, ValuesAreEncodedByClass)
{
    VelmoraAudioProcessor p;
    *p.oscillator1Parameters.level = 0.5f;
    *p.oscillator2Parameters.power = true;
    *p.filterParameters.type = 7;
    *p.voicingParameters.voices = 8;
    *p.filterParameters.cutoff = 20000.0f;
    *p.outputParameters.gain = -6.0f;

    auto xml = saveXml (p);
    struct Row { const char* id; const char* text; };
    // Switches and choices are written as integers, such as "1" and "7". Other values are written
    // as doubles, so a whole number shows as "8.0" and a fraction at full precision, such as
    // "51.72999954223633".
    const Row rows[] = {
        { "9", "0.5" }, { "0", "1" }, { "10", "1" }, { "20", "0" },
        { "34", "7" }, { "3", "2" }, { "205", "8.0" }, { "35", "20000.0" }, { "44", "-6.0" },
        { "2", "0.0" }, { "124", "51.72999954223633" }, { "224", "-2.0" },
    };

    for (auto& r : rows)
        EXPECT_EQ (xml->getStringAttribute (r.id), r.text) << r.id;

    // A float is widened before formatting, so its exact value shows.
    juce::AudioParameterFloat unsnapped ({ "7", 0 }, "x", juce::NormalisableRange<float> (0.0f, 1.0f, 0.0f, 1.0f), 0.2f);
    juce::XmlElement single ("velmoraParameters");
    ParameterList::writeParameter (single, unsnapped);
    // The float 0.2f widened to double prints as 0.2000000029802322.
    EXPECT_EQ (single.getStringAttribute ("7"), "0.2000000029802322");
}

TEST (State, DecodingCasesRestoreAsTheHostExpects)
{
    struct Case { const char* id; const char* text; int param; float expectedPlain; };
    const Case cases[] = {
        { "205", "7.9", 205, 7.0f },    // narrowed then truncated
        { "205", "-3", 205, 1.0f },     // into range
        { "0", "2", 0, 1.0f },          // any non-zero integer is on
        { "0", "0.9", 0, 0.0f },        // integers are read: 0.9 reads as 0
        { "32", "abc", 32, 0.0f },      // no number reads as 0, not as the fallback
        { "5", "abc", 5, 0.0f },
        { "34", "3", 34, 3.0f },
        { "34", "99", 34, 9.0f },       // a choice beyond its list ends at the last item
        { "9", "2.5", 9, 1.0f },
        { "44", "-250", 44, -100.0f },
    };

    for (auto& c : cases)
    {
        // A new instance for each case, so no earlier restore leaks in; only the one attribute is
        // present.
        VelmoraAudioProcessor p;
        restore (p, elementWith (c.id, c.text));
        auto* rp = dynamic_cast<juce::RangedAudioParameter*> (p.getParameters()[c.param]);
        // convertFrom0to1 turns the stored normalised value back into the plain value the case
        // expects.
        EXPECT_FLOAT_EQ (rp->convertFrom0to1 (rp->getValue()), c.expectedPlain) << c.id << "=" << c.text;
    }
}

TEST (State, NonFiniteAttributesTakeTheFallbackAndHugeValuesEndAtTheLimit)
{
    struct Case { int id; const char* text; float expectedPlain; };
    const Case cases[] = {
        { 9, "nan", 0.5f }, { 9, "inf", 0.5f }, { 9, "-inf", 0.5f },
        { 205, "nan", 8.0f }, { 205, "inf", 8.0f },
        { 208, "nan", 0.0f },            // its fallback is 0, not the default
        { 35, "1e300", 20000.0f }, { 35, "-1e300", 20.0f },
        { 205, "1e10", 128.0f }, { 205, "-1e10", 1.0f }, { 289, "1e300", 127.0f },
        { 124, "1e39", 100.0f },
    };

    for (auto& c : cases)
    {
        VelmoraAudioProcessor p;
        // Move the parameter away from its fallback first, so taking the
        // fallback is visible.
        p.getParameters()[c.id]->setValueNotifyingHost (0.77f);
        // Only this attribute is given; the comparison below shows whether the fallback replaced
        // the 0.77 setting.
        restore (p, elementWith (juce::String (c.id).toRawUTF8(), c.text));
        auto* rp = dynamic_cast<juce::RangedAudioParameter*> (p.getParameters()[c.id]);
        const auto plain = rp->convertFrom0to1 (rp->getValue());
        // Huge texts end at the range limit. "1e39" lies beyond float range, yet parameter 124
        // still ends at its limit of 100.
        EXPECT_TRUE (std::isfinite (plain));
        EXPECT_FLOAT_EQ (plain, c.expectedPlain) << c.id << "=" << c.text;
    }
}

TEST (State, AnElementWithoutAttributesRestoresDefaultsExceptRangeOfDetune)
{
    VelmoraAudioProcessor reference;
    VelmoraAudioProcessor p;

    // Every parameter is moved away from its default, so a missing attribute visibly restores it.
    for (auto* param : p.getParameters())
        param->setValueNotifyingHost (0.33f);

    p.setUnisonPage (0, 1);
    restore (p, juce::XmlElement ("somethingElse"));   // the tag is not compared

    auto restored = values (p);
    auto defaults = values (reference);
    // Parameter 208 restores to 0 rather than its default, so it is patched before the comparison.
    EXPECT_EQ (restored[208], 0.0f);
    restored[208] = defaults[208];
    // Restoring assigns through the parameters' normalisation, which may move
    // a skewed or stepped float by an ulp or two.
    for (size_t i = 0; i < restored.size(); ++i)
        EXPECT_FLOAT_EQ (restored[i], defaults[i]) << i;

    // A missing "unison" attribute sets the page back to 0, although it was 1 before.
    EXPECT_EQ (saveXml (p)->getIntAttribute ("unison", -1), 0);
}

TEST (State, RoundTripOfRandomValuesIntoAFreshInstance)
{
    // A fixed seed makes the random values the same on every run.
    std::mt19937 rng (1234);
    std::uniform_real_distribution<float> dist (0.0f, 1.0f);

    VelmoraAudioProcessor a;
    for (auto* param : a.getParameters())
        param->setValueNotifyingHost (dist (rng));

    // Page 1 differs from the default of 0, so the check after the round trip shows the page was
    // carried over.
    a.setUnisonPage (0, 1);
    const auto before = values (a);
    auto block = save (a);

    VelmoraAudioProcessor b;
    b.setStateInformation (block.getData(), (int) block.getSize());
    const auto after = values (b);
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_FLOAT_EQ (after[i], before[i]) << i;
    EXPECT_EQ (saveXml (b)->getIntAttribute ("unison", -1), 1);

}

TEST (State, UnreadableBlocksChangeNothing)
{
    VelmoraAudioProcessor p;
    *p.oscillator1Parameters.level = 0.9f;
    // The level and page differ from their defaults, so "unchanged" cannot be confused with a
    // reset.
    p.setUnisonPage (0, 1);
    const auto before = values (p);
    auto good = save (p);

    // Copies the good block and applies one edit to the copy.
    auto withBytes = [&good] (std::function<void (juce::MemoryBlock&)> change)
    {
        juce::MemoryBlock b (good);
        change (b);
        return b;
    };

    // Cases: an empty block, a header alone, a broken magic, a count of zero, a count far larger
    // than the block, and a block cut to 40 bytes whose text starts with "<<!".
    std::vector<juce::MemoryBlock> bad = {
        juce::MemoryBlock(),
        juce::MemoryBlock (good.getData(), 8),
        withBytes ([] (juce::MemoryBlock& b) { b[0] = 'X'; }),
        withBytes ([] (juce::MemoryBlock& b) { for (int i = 4; i < 8; ++i) b[(size_t) i] = 0; }),
        withBytes ([] (juce::MemoryBlock& b) { b[4] = (char) 0xff; b[5] = (char) 0xff; b[6] = (char) 0xff; b[7] = (char) 0xff; }),
        withBytes ([] (juce::MemoryBlock& b) { b.setSize (40); b[8] = '<'; b[9] = '<'; b[10] = '!'; }),
    };

    // Garbage text after a valid header.
    juce::MemoryBlock garbage;
    const char* text = "this is not xml at all";
    const auto len = (juce::uint32) strlen (text);
    garbage.append ("VC2!", 4);
    // The header and count are correct, and the text plus its zero byte match the count, so only
    // the XML content is bad.
    garbage.append (&len, 4);
    garbage.append (text, len + 1);
    bad.push_back (garbage);

    for (auto& b : bad)
    {
        // Each rejected block leaves every value and the page as they were.
        p.setStateInformation (b.getData(), (int) b.getSize());
        EXPECT_EQ (values (p), before);
        EXPECT_EQ (saveXml (p)->getIntAttribute ("unison", -1), 1);
    }
}

TEST (State, UnisonPageIsStoredAsRead)
{
    VelmoraAudioProcessor p;
    // The value 5 is written back as it was read.
    restore (p, elementWith ("unison", "5"));
    EXPECT_EQ (saveXml (p)->getIntAttribute ("unison", -1), 5);
}

TEST (State, RestoringUnchangedValuesSendsNoNotifications)
{
    VelmoraAudioProcessor p;
    auto block = save (p);

    ParameterChangeCounter counter;
    p.addListener (&counter);
    // Restoring a block equal to the current state reports no parameter change.
    p.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (counter.changes, 0);

    // Changing one value notifies exactly once.
    auto xml = saveXml (p);
    // Only parameter 9 differs from the current state, so exactly one change is counted.
    xml->setAttribute ("9", 0.25);
    restore (p, *xml);
    EXPECT_EQ (counter.changes, 1);
    p.removeListener (&counter);
}
