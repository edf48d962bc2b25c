#include "RenderGuard.h"
#include "ReferenceRenderHashes.h"
#include "VectorPath.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

// Every output sample of 1000 random patches, rendered through the whole
// processor, must stay exactly what the stored reference says: a speed-up
// may change how the sound is computed, never the sound.

namespace
{
    constexpr int numShards = 25;
    constexpr int patchesPerShard = RenderGuard::numPatches / numShards;

   #ifdef VELMORA_GUARD_PATCH_STRIDE
    constexpr int patchStride = VELMORA_GUARD_PATCH_STRIDE;   // checked builds: a sample of the patches
   #else
    constexpr int patchStride = 1;
   #endif

    static_assert (sizeof (referenceRenderHashes) / sizeof (referenceRenderHashes[0]) == (size_t) RenderGuard::numPatches,
                   "the reference table holds one hash per patch");

    class RenderGuardShard : public ::testing::TestWithParam<int> {};

    void checkShard (int shard)
    {
        const int first = shard * patchesPerShard;
        int audible = 0, rendered = 0;

        for (int index = first; index < first + patchesPerShard; index += patchStride)
        {
            ++rendered;
            const auto result = RenderGuard::renderPatch (index);
            audible += result.audible ? 1 : 0;
            EXPECT_EQ (result.hash, referenceRenderHashes[index]) << "patch " << index << " renders different samples";
        }

        // The comparison means something only if most patches make sound.
        EXPECT_GE (audible, rendered * 6 / 10);
    }

    // The same patches with the vectorised loops in their baseline x86-64
    // versions (on a processor with AVX2 the shards above run the AVX2 ones).
    class RenderGuardBaselineShard : public ::testing::TestWithParam<int>
    {
    protected:
        void SetUp() override       { VectorPath::setAvx2Allowed (false); }
        void TearDown() override    { VectorPath::setAvx2Allowed (true); }
    };
}

TEST_P (RenderGuardShard, EveryPatchRendersTheReferenceSamples)
{
    checkShard (GetParam());
}

INSTANTIATE_TEST_SUITE_P (AllPatches, RenderGuardShard, ::testing::Range (0, numShards));

TEST_P (RenderGuardBaselineShard, EveryPatchRendersTheReferenceSamples)
{
    ASSERT_FALSE (VectorPath::useAvx2());
    checkShard (GetParam());
}

INSTANTIATE_TEST_SUITE_P (BaselinePath, RenderGuardBaselineShard, ::testing::Range (0, numShards, 5));

TEST (RenderGuard, SamePatchRendersTheSameSamplesTwice)
{
    for (int index : { 3, 141, 592 })
        EXPECT_EQ (RenderGuard::renderPatch (index).hash, RenderGuard::renderPatch (index).hash) << "patch " << index;
}

// Writes the reference table from the code as it is (run on demand, only
// when the sound is meant to change):
//   VELMORA_RENDER_REFERENCE=tests/guard/ReferenceRenderHashes.h build/tests/velmora_tests_guard
//       --gtest_also_run_disabled_tests --gtest_filter='*WriteReference*'
TEST (DISABLED_RenderGuard, WriteReference)
{
    const char* path = std::getenv ("VELMORA_RENDER_REFERENCE");
    ASSERT_NE (path, nullptr) << "set VELMORA_RENDER_REFERENCE to the table's path";

    juce::String text;
    text << "#pragma once\n\n"
         << "#include <juce_core/juce_core.h>\n\n"
         << "// Hashes of the reference renders of RenderGuard::renderPatch, one per patch.\n"
         << "// Written by the WriteReference test; never edit by hand.\n"
         << "constexpr juce::uint64 referenceRenderHashes[] = {\n";

    for (int index = 0; index < RenderGuard::numPatches; ++index)
        text << "    0x" << juce::String::toHexString ((juce::int64) RenderGuard::renderPatch (index).hash).paddedLeft ('0', 16)
             << "ull,\n";

    text << "};\n";
    ASSERT_TRUE (juce::File (juce::File::getCurrentWorkingDirectory().getChildFile (path)).replaceWithText (text));
}
