/*
 * Checks what the engine holds after a reset, a new document, a replacing load and a merging load,
 * using the DocumentTest fixture. loadText feeds plain XML to SwDocumentFile::loadFromData, and
 * documentText reads the document back as it would be written. The fixture's questions member
 * records each message box and rig records the MIDI bytes sent. Other tests cover which patch of a
 * file becomes current, how broken references are reported together, the order in which initial
 * states are sent, and the texts used for controls, states and patches.
 */
#include "DocumentTestSupport.h"
#include "DocumentText.h"

#include "engine/SwTarget.h"
#include "engine/SwaGoTo.h"

using namespace doctest;

namespace
{
// Copies the set into a vector so a whole set can be compared in one EXPECT_EQ; every expected
// list below is written in ascending order to match the set's iteration.
std::vector<juce::uint32> contents (const CColourSet& set) { return { set.begin(), set.end() }; }
} // namespace

using DocumentContentTest = DocumentTest;

// Builds a document with a second patch, a target, an extra patch colour and emptied state
// colours, then checks that a full reset leaves no patch, target or history, and that newDocument
// alone restores one default patch and the default colour sets.
TEST_F (DocumentContentTest, NewDocumentAfterResetHoldsOneUntitledPatch)
{
    auto& e = engine();
    addPatch (e, "Other");
    e.getTarget (e.addTarget());
    // Altering two colour sets before the reset shows that the later newDocument puts back the
    // defaults rather than keeping what was there.
    e.addColour (&e.patchColours, 0xFF123456);
    e.stateColours.clear();
    e.goToPatch (1, true);

    e.reset (true, true, true);
    EXPECT_EQ (0, e.getNumPatches());
    EXPECT_TRUE (e.targets.empty());
    EXPECT_TRUE (e.history.empty());
    // A position of -1 goes with an empty history.
    EXPECT_EQ (-1, e.historyPosition);
    EXPECT_EQ (SwEngine::noPatch, e.currentPatch);

    e.newDocument();

    ASSERT_EQ (1, e.getNumPatches());
    const auto* untitled = e.getPatch (0);
    EXPECT_EQ (juce::String ("Untitled"), untitled->name);
    EXPECT_EQ (0, untitled->level);
    EXPECT_EQ (0xFFE3E3E3u, untitled->colour);
    EXPECT_TRUE (untitled->comment.isEmpty());
    EXPECT_TRUE (untitled->controls.empty());
    EXPECT_EQ (0, e.currentPatch);
    EXPECT_EQ (untitled, e.getCurrentPatch());
    // The history of a new document holds only its one patch, index 0.
    EXPECT_EQ (std::vector<juce::uint16> { 0 }, e.history);

    // The untitled patch's colour 0xFFE3E3E3 is one of these twelve defaults.
    EXPECT_EQ ((std::vector<juce::uint32> { 0xFF00FA9A, 0xFF1E90FF, 0xFF66CDAA, 0xFF778899, 0xFF7B68EE, 0xFF90EE90,
                                            0xFFE3E3E3, 0xFFEE687B, 0xFFEEE8AA, 0xFFFAFAD2, 0xFFFFA500, 0xFFFFFACD }),
               contents (e.patchColours));
    EXPECT_EQ ((std::vector<juce::uint32> { 0xFF00FF00, 0xFFFFA500, 0xFFFFFF00, 0xFFFFFFFF }), contents (e.controlColours));
    EXPECT_EQ ((std::vector<juce::uint32> { 0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF }), contents (e.stateColours));
}

TEST_F (DocumentContentTest, ResetEmptiesOnlyWhatItIsAskedFor)
{
    struct Case
    {
        bool history, patches, targets;
    };

    // Each case turns on exactly one of the three flags, so the other two parts must come through
    // the reset unchanged.
    for (auto c : { Case { true, false, false }, Case { false, true, false }, Case { false, false, true } })
    {
        auto& e = engine();
        e.reset (true, true, true);
        e.newDocument();
        addPatch (e, "Second");
        e.goToPatch (1, true);
        e.addTarget();
        // savedPatch, patchColours and navigationFunctions are checked in every case and must
        // never be touched by a reset.
        e.savedPatch = 1;
        const auto colours = e.patchColours;
        const auto functions = e.navigationFunctions;

        e.reset (c.history, c.patches, c.targets);

        // Before the reset the history holds 2 entries (0 from newDocument, 1 from goToPatch),
        // there are 2 patches and there is 1 target.
        EXPECT_EQ (c.history ? 0u : 2u, e.history.size());
        EXPECT_EQ (c.patches ? 0 : 2, e.getNumPatches());
        // When patches are kept, the current patch stays at 1, set by the goToPatch call above.
        EXPECT_EQ (c.patches ? SwEngine::noPatch : 1, e.currentPatch);
        EXPECT_EQ (c.targets ? 0u : 1u, e.targets.size());
        EXPECT_EQ (1, e.savedPatch);
        EXPECT_EQ (colours, e.patchColours);
        EXPECT_EQ (functions, e.navigationFunctions);
    }
}

TEST_F (DocumentContentTest, ReplacingLoadTakesTheNavigationOfTheFileAndAMergeKeepsItsOwn)
{
    // Functions are keyed by their type; the second function has no type attribute and is stored
    // under key 0, giving the map {0→8, 2→3}, while type 1 has none and yields -1.
    const auto navigation = "<navigation color=\"ff123456\"><function type=\"2\" control=\"3\"/><function control=\"8\"/></navigation>";
    ASSERT_TRUE (loadText (document (patch ("A"), 0, navigation)).wasOk());

    auto& e = engine();
    EXPECT_EQ (0xFF123456u, e.navigationColour);
    EXPECT_EQ ((std::map<int, int> { { 0, 8 }, { 2, 3 } }), e.navigationFunctions);
    EXPECT_EQ (-1, e.getNavigationControl (1));
    // A replacing load adds the navigation colour to the control colours and puts a control under
    // id 3 into the navigation patch.
    EXPECT_EQ (1u, e.controlColours.count (0xFF123456));
    EXPECT_EQ (1u, e.navigationPatch.controls.count (3));

    const auto other = "<navigation color=\"ff654321\"><function type=\"1\" control=\"10\"/></navigation>";
    // The second argument makes this a merge: patch B is appended, giving two patches, but the
    // navigation of the merged file, colour included, is ignored.
    ASSERT_TRUE (loadText (document (patch ("B"), 0, other), true).wasOk());
    EXPECT_EQ (0xFF123456u, e.navigationColour);
    EXPECT_EQ ((std::map<int, int> { { 0, 8 }, { 2, 3 } }), e.navigationFunctions);
    EXPECT_EQ (0u, e.controlColours.count (0xFF654321));
    EXPECT_EQ (2, e.getNumPatches());
}

TEST_F (DocumentContentTest, ReplacingLoadHoldsExactlyTheColoursOfTheFile)
{
    // Item 1 has a state of colour ff0000aa; item 2 is a linked control pointing at control 1 of
    // patch 0.
    const auto items = item (1, "<state label=\"\" color=\"ff0000aa\"/>") + item (2, {}, "init_state=\"0\" init_value=\"0\"",
                                                                                 "linked=\"1\" link_patch=\"0\" link_control=\"1\"");
    ASSERT_TRUE (loadText (document ("<patch name=\"A\" level=\"0\" color=\"ff0000bb\" comment=\"\">" + items + "</patch>")).wasOk());

    auto& e = engine();
    EXPECT_EQ ((std::vector<juce::uint32> { 0xFF0000BB }), contents (e.patchColours));
    // Only two of the four default control colours are present, so a replacing load does not start
    // from the default sets.
    EXPECT_EQ ((std::vector<juce::uint32> { 0xFF00FF00, 0xFFFFFFFF }), contents (e.controlColours));
    EXPECT_EQ ((std::vector<juce::uint32> { 0xFF0000AA }), contents (e.stateColours));

    // A merge adds the colours of the merged file to those in memory.
    ASSERT_TRUE (loadText (document ("<patch name=\"B\" level=\"0\" color=\"ff0000cc\" comment=\"\"/>"), true).wasOk());
    // The merged patch colour is added beside the one already loaded rather than replacing it.
    EXPECT_EQ ((std::vector<juce::uint32> { 0xFF0000BB, 0xFF0000CC }), contents (e.patchColours));
}

TEST_F (DocumentContentTest, PatchesWithoutPatchLeaveAnEmptyDocument)
{
    // A patches element with no patch in it is a valid document and loads without error.
    ASSERT_TRUE (loadText (document ({}, 0)).wasOk());
    EXPECT_EQ (0, engine().getNumPatches());
    EXPECT_EQ (SwEngine::noPatch, engine().currentPatch);
    EXPECT_EQ (nullptr, engine().getCurrentPatch());
    // Only the opening line of the patches element, up to its CRLF, is compared; with no patch the
    // current attribute is written as 65535.
    EXPECT_EQ (juce::String ("<patches current=\"65535\"/>"),
               documentText().fromFirstOccurrenceOf ("<patches", true, false).upToFirstOccurrenceOf ("\r\n", false, false));
}

TEST_F (DocumentContentTest, CurrentPatchOfTheFileBecomesCurrent)
{
    juce::String patches;
    // Thirteen patches, P0 to P12, so index 12 is the last one present.
    for (int i = 0; i < 13; ++i)
        patches << patch ("P" + juce::String (i));

    struct Case
    {
        int referenceBank, current, expected;
    };

    // Outcomes by case: with allBanks a current of 12 falls back to 0 while 9 is kept; with bank
    // 0, 12 is kept; with bank 3, 4 is kept. In each case the history then holds only that patch.
    for (auto c : { Case { SwEngine::allBanks, 12, 0 }, Case { 0, 12, 12 }, Case { SwEngine::allBanks, 9, 9 }, Case { 3, 4, 4 } })
    {
        SCOPED_TRACE ("bank " + juce::String (c.referenceBank) + " current " + juce::String (c.current));
        // referenceBank is engine state that the fixture's TearDown does not restore, hence the
        // reset to 0 after the loop.
        engine().referenceBank = (juce::uint8) c.referenceBank;

        ASSERT_TRUE (loadText (document (patches, c.current)).wasOk());
        EXPECT_EQ (c.expected, engine().currentPatch);
        EXPECT_EQ (std::vector<juce::uint16> { (juce::uint16) c.expected }, engine().history);
        EXPECT_EQ (SwEngine::normalMode, engine().mode);
    }

    engine().referenceBank = 0;
}

TEST_F (DocumentContentTest, BrokenReferencesAreReportedTogetherInOneBox)
{
    const auto mute = action ("mute", "patch=\"0\" pedal=\"11\" switch=\"1\"");
    // Three references are broken: control 12 of One links to control 7 of Two, which Two lacks;
    // Two's footswitch 3 goes to patch 7, which does not exist; Two's footswitch 4 mutes pedal 11
    // of patch 0, which One lacks. One's goto to patch 1 resolves.
    const auto file = document (patch ("One", item (3, state() + state (action ("goto", "patch=\"1\"")))
                                                  + item (12, {}, "init_state=\"0\" init_value=\"0\"",
                                                          "linked=\"1\" link_patch=\"1\" link_control=\"7\""))
                                + patch ("Two", item (3, state (action ("pc", "target=\"t\" stage=\"1\" program=\"0\"")) + state (action ("goto", "patch=\"7\"")))
                                                    + item (4, state (mute))));

    // The load succeeds even though references are broken.
    ASSERT_TRUE (loadText (file).wasOk());

    ASSERT_EQ (1u, questions.asked.size());
    const auto& asked = questions.asked[0];
    EXPECT_EQ (juce::String ("message"), asked.kind);
    EXPECT_EQ (CUserQuestions::Icon::warning, asked.icon);
    EXPECT_EQ (juce::String ("Error in file data"), asked.title);
    // Lines come in patch order, states are numbered from #1, control ids appear as their texts,
    // and a blank line precedes the count.
    EXPECT_EQ (juce::String ("Linked control <expression pedal 2> of patch <0. One> cannot find its target.\n"
                             "Action <go to patch> of state <#2> of control <footswitch 3> of patch <1. Two> cannot find its target.\n"
                             "Action <mute expression pedal> of state <#1> of control <footswitch 4> of patch <1. Two> cannot find its target.\n"
                             "\n"
                             "3 problems in all."),
               asked.message);

    // The document is loaded all the same, with the broken references kept as they were.
    EXPECT_EQ (2, engine().getNumPatches());
    EXPECT_TRUE (documentText().contains ("patch=\"7\""));
}

TEST_F (DocumentContentTest, MergeChecksAndInitialisesOnlyTheMergedPatches)
{
    const auto pressure = action ("chp", "target=\"t\" min_value=\"0\" max_value=\"127\"");
    // The first file has its own broken goto to patch 50, and an expression pedal whose initial
    // value 64 is sent as channel pressure D0 40 (0x40 is 64).
    ASSERT_TRUE (loadText (document (patch ("Kept", item (1, state (action ("goto", "patch=\"50\""))) + item (11, state (pressure), "init_state=\"0\" init_value=\"64\""))
                                     + patch ("Kept too") + patch ("Kept three") + patch ("Kept four")))
                     .wasOk());
    ASSERT_EQ (1u, messages().size());
    EXPECT_EQ (juce::String ("D0 40"), rig.sentBytes());

    questions.asked.clear();
    rig.clearSent();

    // The merged patches become numbers 4 and 5 after the four kept ones, and their goto
    // references are shifted by that count, so patch 40 becomes 44, which is out of range among 6
    // patches.
    const auto merged = document (patch ("New", item (2, state (action ("goto", "patch=\"40\"")))) + patch ("New too", item (12, state (pressure), "init_state=\"0\" init_value=\"100\"")));
    ASSERT_TRUE (loadText (merged, true).wasOk());

    // Only the merged file's broken reference is reported, under its new number <4. New>; the kept
    // patch's broken goto is not reported again.
    ASSERT_EQ (1u, messages().size());
    EXPECT_EQ (juce::String ("Action <go to patch> of state <#1> of control <footswitch 2> of patch <4. New> cannot find its target."), messages()[0]);
    // Only the merged pedal's initial value 100 (0x64) is sent; the kept pedal is not sent again.
    EXPECT_EQ (juce::String ("D0 64"), rig.sentBytes());
    EXPECT_EQ (6, engine().getNumPatches());
    EXPECT_TRUE (documentText().contains ("patch=\"44\""));
}

TEST_F (DocumentContentTest, InitialStatesAreSentPedalsFirstThenFootswitches)
{
    // A program change action on target t; the stage defaults to 1, so program (20, 0) gives a
    // stage-0 change.
    auto program = [] (int number, int stage = 1) {
        return action ("pc", "target=\"t\" stage=\"" + juce::String (stage) + "\" program=\"" + juce::String (number) + "\"");
    };

    // Patch One is the current patch. Zero has a two-state footswitch 1 without init_state, a
    // single-state footswitch 5 and pedal 11 at 64. One has footswitch 2 starting at state 1 and
    // pedal 12 at 127.
    const auto file = document (
        patch ("Zero", item (1, state (program (1)) + state (program (2) + program (20, 0)))
                           + item (5, state (program (9)))
                           + item (11, state (action ("cc", "target=\"t\" controller=\"7\" min_value=\"0\" max_value=\"127\"")), "init_state=\"0\" init_value=\"64\""))
            + patch ("One", item (2, state (program (3)) + state (program (4)), "init_state=\"1\" init_value=\"0\"")
                                + item (12, state (action ("chp", "target=\"t\" min_value=\"0\" max_value=\"127\"")), "init_state=\"0\" init_value=\"127\"")),
        1);

    ASSERT_TRUE (loadText (file).wasOk());

    // Pedals of every patch, then the footswitches, each performing the state before its
    // initial one, pressed then released; a single-state footswitch performs nothing.
    EXPECT_EQ (juce::String ("B0 07 40, D0 7F, C0 02, C0 14, C0 03"), rig.sentBytes());
    EXPECT_EQ (SwEngine::normalMode, engine().mode);
    EXPECT_EQ (1, engine().currentPatch);
    // Trace: Zero's footswitch 1 starts at 0 and performs its second state (C0 02, then C0 14,
    // since 0x14 is 20); One's footswitch 2 starts at 1 and performs state 0 (C0 03). Both are
    // left at their initial states.
    EXPECT_EQ (0, engine().getPatch (0)->getControl (1)->getCurrentStateIndex());
    EXPECT_EQ (1, engine().getPatch (1)->getControl (2)->getCurrentStateIndex());
}

TEST_F (DocumentContentTest, TextsOfControlsStatesAndPatches)
{
    // Ids 1 to 10 read as footswitches, and 11 and 12 as expression pedals numbered from 1; state
    // indices read one-based, and a patch reads as its index, a dot and its name.
    EXPECT_EQ (juce::String ("footswitch 1"), SwEngine::getControlText (1));
    EXPECT_EQ (juce::String ("footswitch 10"), SwEngine::getControlText (10));
    EXPECT_EQ (juce::String ("expression pedal 1"), SwEngine::getControlText (11));
    EXPECT_EQ (juce::String ("expression pedal 2"), SwEngine::getControlText (12));
    EXPECT_EQ (juce::String ("#1"), SwEngine::getStateText (0));
    EXPECT_EQ (juce::String ("#3"), SwEngine::getStateText (2));
    engine().getPatch (0)->name = "Intro";
    EXPECT_EQ (juce::String ("0. Intro"), engine().getPatchText (0));
}
