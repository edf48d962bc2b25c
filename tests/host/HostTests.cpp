/*
 * Checks the built bundle as a host sees it: the raw VST3 entry points and factory through dlopen,
 * then JUCE's description, buses, parameters and saved state through its VST3 hosting. A directly
 * constructed processor supplies the expected names and defaults, compared index by index.
 */
#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include "HostSupport.h"
#include "PluginProcessor.h"

#include <dlfcn.h>

#include "pluginterfaces/base/ipluginbase.h"

// These tests load the built bundle the way a DAW does: through JUCE's own
// VST3 hosting, never through the plug-in's classes. The plug-in's code is
// linked only to know what the host should see (names and defaults).

TEST (RealHost, ModuleExportsTheVst3EntryPoints)
{
    // RTLD_NOW resolves every symbol at load, so an unresolved one fails here rather than on first
    // use.
    auto* handle = dlopen (velmoraModulePath().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE (handle, nullptr) << dlerror();

    for (auto* name : { "GetPluginFactory", "ModuleEntry", "ModuleExit" })
        EXPECT_NE (dlsym (handle, name), nullptr) << name;

    using EntryFn = bool (*) (void*);
    using ExitFn = bool (*)();
    using FactoryFn = Steinberg::IPluginFactory* (*)();

    auto entry = reinterpret_cast<EntryFn> (dlsym (handle, "ModuleEntry"));
    auto exitFn = reinterpret_cast<ExitFn> (dlsym (handle, "ModuleExit"));
    auto getFactory = reinterpret_cast<FactoryFn> (dlsym (handle, "GetPluginFactory"));
    ASSERT_TRUE (entry != nullptr && exitFn != nullptr && getFactory != nullptr);
    // ModuleEntry takes the handle and must succeed before the factory is asked for, and
    // ModuleExit comes only after both factory references are released.
    ASSERT_TRUE (entry (handle));

    auto* factory = getFactory();
    ASSERT_NE (factory, nullptr);

    Steinberg::PFactoryInfo info;
    ASSERT_EQ (factory->getFactoryInfo (&info), Steinberg::kResultOk);
    EXPECT_STREQ (info.vendor, "Pemdox 58 Audioworks");
    EXPECT_STREQ (info.email, "");
    EXPECT_STRNE (info.url, "");

    ASSERT_EQ (factory->countClasses(), 2);

    Steinberg::IPluginFactory2* factory2 = nullptr;
    // A successful queryInterface adds a reference that is released along with the factory's own.
    ASSERT_EQ (factory->queryInterface (Steinberg::IPluginFactory2::iid, (void**) &factory2), Steinberg::kResultOk);

    const char* categories[] = { "Audio Module Class", "Component Controller Class" };

    for (int i = 0; i < 2; ++i)
    {
        Steinberg::PClassInfo2 classInfo;
        ASSERT_EQ (factory2->getClassInfo2 (i, &classInfo), Steinberg::kResultOk);
        EXPECT_STREQ (classInfo.category, categories[i]);
        EXPECT_STREQ (classInfo.name, "Velmora");
        EXPECT_STREQ (classInfo.subCategories, "Instrument|Synth");
        EXPECT_STREQ (classInfo.vendor, "Pemdox 58 Audioworks");
        EXPECT_STREQ (classInfo.version, "0.9.2");
        EXPECT_STREQ (classInfo.sdkVersion, "VST 3.7.12");
    }

    factory2->release();
    factory->release();
    EXPECT_TRUE (exitFn());
    dlclose (handle);
}

TEST (RealHost, DescribesAnInstrumentWithOneStereoOutput)
{
    auto description = findVelmoraDescription();
    EXPECT_EQ (description.name, "Velmora");
    EXPECT_EQ (description.manufacturerName, "Pemdox 58 Audioworks");
    EXPECT_EQ (description.version, "0.9.2");
    EXPECT_TRUE (description.isInstrument);
    EXPECT_EQ (description.category, "Instrument|Synth");
    EXPECT_EQ (description.numInputChannels, 0);
    EXPECT_EQ (description.numOutputChannels, 2);

    auto instance = createVelmoraInstance();
    ASSERT_NE (instance, nullptr);
    EXPECT_TRUE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
    EXPECT_EQ (instance->getTailLengthSeconds(), 0.0);
    EXPECT_EQ (instance->getBusCount (true), 0);
    ASSERT_EQ (instance->getBusCount (false), 1);
    EXPECT_EQ (instance->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (instance->getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());

    // The host negotiates the output: mono and stereo are taken, 5.1 is not.
    using Set = juce::AudioChannelSet;
    // The order matters: once mono is taken, the refused 5.1 must leave the layout unchanged, and
    // stereo comes last so the bus ends on its default.
    for (auto [set, accepted] : { std::pair { Set::mono(), true }, std::pair { Set::create5point1(), false },
                                  std::pair { Set::stereo(), true } })
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.outputBuses.add (set);
        instance->releaseResources();
        instance->setBusesLayout (layout);
        // A layout counts as accepted only when the bus reports it afterwards.
        EXPECT_EQ (instance->getBus (false, 0)->getCurrentLayout() == set, accepted) << set.getDescription();
    }
}

TEST (RealHost, PublishesTheParametersInIdOrderWithNamesAndDefaults)
{
    auto instance = createVelmoraInstance();
    ASSERT_NE (instance, nullptr);
    VelmoraAudioProcessor reference;

    const auto& hosted = instance->getParameters();
    // Only the first 355 are compared with the reference; Bypass is looked for among any
    // parameters after them.
    ASSERT_GE (hosted.size(), 356);

    for (int i = 0; i < 355; ++i)
    {
        auto* expected = reference.getParameters()[i];
        EXPECT_EQ (hosted[i]->getName (1024), expected->getName (1024)) << i;
        EXPECT_NEAR (hosted[i]->getDefaultValue(), expected->getDefaultValue(), 1e-6) << i;
        // A fresh instance's current values must equal its defaults.
        EXPECT_NEAR (hosted[i]->getValue(), expected->getDefaultValue(), 1e-6) << i;
    }

    bool hasBypass = false;
    for (int i = 355; i < hosted.size(); ++i)
        hasBypass = hasBypass || hosted[i]->getName (1024) == "Bypass";

    EXPECT_TRUE (hasBypass);
}

TEST (RealHost, StateRoundTripsBetweenTwoInstances)
{
    auto a = createVelmoraInstance();
    auto b = createVelmoraInstance();
    ASSERT_TRUE (a != nullptr && b != nullptr);

    const std::pair<int, float> changes[] = { { 1, 0.75f }, { 9, 0.25f }, { 34, 7.0f / 9.0f }, { 124, 0.3f },
                                              { 205, 1.0f }, { 10, 1.0f }, { 354, 0.9f } };

    for (auto [index, value] : changes)
        a->getParameters()[index]->setValue (value);

    // Parameter changes reach a VST3 processor inside process().
    renderSilentBlock (*a);

    juce::MemoryBlock state;
    a->getStateInformation (state);

    // JUCE's host keeps the component state, base64-encoded, in its own XML.
    auto hostXml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    ASSERT_NE (hostXml, nullptr);
    auto* componentXml = hostXml->getChildByName ("IComponent");
    ASSERT_NE (componentXml, nullptr);
    juce::MemoryBlock component;
    ASSERT_TRUE (component.fromBase64Encoding (componentXml->getAllSubText()));

    // Our block first, the VST3 client's trailer last.
    ASSERT_GT (component.getSize(), 23u);
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) component.getData(), 4), "VC2!");
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) component.getData() + component.getSize() - 15, 15), "JUCEPrivateData");
    // The plug-in's block comes first, so it can be read from the start of the component data.
    auto ours = juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) component.getSize());
    ASSERT_NE (ours, nullptr);
    EXPECT_TRUE (ours->hasTagName ("velmoraParameters"));
    EXPECT_EQ (ours->getNumAttributes(), 356);
    // The block does not store normalised values: index 205, set to 1.0, reads back as 128.
    EXPECT_EQ (ours->getIntAttribute ("205"), 128);

    // The whole host state goes to the second instance, and its values are read only after a
    // processing call has passed them in.
    b->setStateInformation (state.getData(), (int) state.getSize());
    renderSilentBlock (*b);

    // Every compared parameter must match the first instance, not only the changed ones.
    for (int i = 0; i < 355; ++i)
        EXPECT_NEAR (b->getParameters()[i]->getValue(), a->getParameters()[i]->getValue(), 1e-6) << i;

    // The changed parameters must also keep the values that were set.
    for (auto [index, value] : changes)
        EXPECT_NEAR (b->getParameters()[index]->getValue(), value, 0.01) << index;
}
