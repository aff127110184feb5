#pragma once

#include "engine/EngineTestHelpers.h"

#include <gtest/gtest.h>

// Fixtures shared by the engine's own tests and by the tests of the engine under the windows.
// What surrounds the engine comes first, so that it is made before the engine and goes after it.

namespace enginetest
{
/** The engine alone, as it runs while no window exists. */
struct NoSurroundings
{
};

/** Footswitch 3 plays note 60 and pedal 11 sends controller 7 on the current patch. */
template <typename Surroundings = NoSurroundings>
class NoteAndPedalPatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto target = rig.addTarget();
        auto* patch = rig.engine->getPatch (0);
        ASSERT_NE (patch, nullptr);
        addNoteFootswitch (*patch, 3, target, 60);
        addCCPedal (*patch, 11, target, 7);
    }

    Surroundings surroundings;
    EngineRig rig;
};

/** Eight patches, patch 0 current; footswitches keep their default navigation functions
    (10 activation, 9 higher, 4 last visited, 5 next visited, 1 previous, 2 next). */
template <typename Surroundings = NoSurroundings>
class HistoryTest : public ::testing::Test
{
protected:
    void SetUp() override { fillPatches (engine, 8); }

    void tap (int footswitch)
    {
        rig.press (footswitch);
        rig.release (footswitch);
    }

    void visit (std::initializer_list<int> patches)
    {
        for (int p : patches)
            engine.goToPatch (p, true);
    }

    std::vector<juce::uint16> historyOf (std::initializer_list<int> patches) const
    {
        return { patches.begin(), patches.end() };
    }

    static constexpr int activation = 10, back = 4, forward = 5;

    Surroundings surroundings;
    EngineRig rig;
    SwEngine& engine = *rig.engine;
};

inline const char* const bankRequestBytes = "F0 00 20 32 01 0C 45 F7";

/** Ten patches, patch 0 current, with the pedalboard's output open. */
template <typename Surroundings = NoSurroundings>
class BankPollTest : public ::testing::Test
{
protected:
    void SetUp() override { fillPatches (engine, 10); }

    /** The bank requests the pedalboard received, in hex, in order. */
    juce::String requests() const
    {
        juce::StringArray all;
        for (auto& m : rig.ports->getSent (rig.fcbOut))
            all.add (juce::String::toHexString (m.getRawData(), m.getRawDataSize()).toUpperCase());
        return all.joinIntoString (", ");
    }

    /** Runs the asynchronous update that a bank reply leaves pending, if any: after it, the
        reply has taken effect or never will. (play() returns once the reply was dispatched.) */
    void settle() { engine.handleUpdateNowIfNeeded(); }

    Surroundings surroundings;
    EngineRig rig;
    SwEngine& engine = *rig.engine;
};
} // namespace enginetest
