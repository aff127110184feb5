/*
 * Tests how a loaded document's parts are tied together and bounded. It covers version-1 files
 * whose targets are built from their MIDI actions, and condition values. It checks that go-tos,
 * mutes and links keep pointing at the right patch after a merge renumbers them, and it checks the
 * patch limit. Each test loads text through the fixture, then checks the engine's patches, targets
 * and reported messages, and often saves again to show that the text survives a round trip. The
 * failure tests take an engineContent snapshot before a refused load or save and compare it
 * afterwards, so any partial change shows.
 */
#include "FileFormatTestSupport.h"

// The file format's meaning: version-1 documents, targets, conditions, references across
// merges, the limits a document is held to, and failed loads and saves leaving everything as
// it was.

using namespace doctest;
using namespace fileformattest;

TEST_F (FileFormatTest, VersionOneBuildsItsTargetsFromTheActions)
{
    // This target exists before the load and must not survive it: after the load the engine holds
    // only the targets made from the version-1 actions.
    engine().getTarget (engine().addTarget())->name = "from before";

    // Writes a version-1 MIDI action, which names a device and a channel rather than a target.
    auto midi = [] (const char* tag, const char* device, int channel, const char* extra) {
        return juce::String ("<") + tag + " comment=\"\" device=\"" + device + "\" channel=\"" + juce::String (channel) + "\" " + extra + "/>";
    };

    // Three actions over two device-channel pairs. The third repeats A on channel 1, so only two
    // targets are made, numbered in the order their pairs first appear.
    const auto state = "<state label=\"\" color=\"ffffffff\">" + midi ("pc", "A", 1, "stage=\"1\" program=\"1\"")
                       + midi ("cc", "B", 2, "controller=\"7\" stage=\"1\" value=\"3\"") + midi ("pc", "A", 1, "stage=\"0\" program=\"2\"")
                       + "</state>";
    // A version-1 item has label and target attributes where version 2 has label1 and label2. It
    // has no state_affects_actions attribute and no condition attributes.
    const juce::String text =
        "<solewise version=\"1\"><navigation color=\"ff00ff00\"/><patches current=\"0\"><patch name=\"Old\" level=\"0\" color=\"ffe3e3e3\" comment=\"\">"
        "<item id=\"2\" label=\"first\" target=\"second\" color=\"ffffffff\" init_state=\"0\" init_value=\"0\" linked=\"0\" "
        "link_patch=\"0\" link_control=\"-1\">" + state + "</item></patch></patches></solewise>";

    const auto result = loadText (text);
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_EQ (1, documentVersion);

    auto& e = engine();
    // Two targets remain: the one added before the load is gone, and A on channel 1 is not made
    // twice.
    ASSERT_EQ (2u, e.targets.size());
    EXPECT_EQ (juce::String ("target #1"), e.targets[0]->name);
    EXPECT_EQ (juce::String ("A"), e.targets[0]->output);
    EXPECT_EQ (1, e.targets[0]->channel);
    EXPECT_EQ (juce::String ("target #2"), e.targets[1]->name);
    EXPECT_EQ (juce::String ("B"), e.targets[1]->output);
    EXPECT_EQ (2, e.targets[1]->channel);

    auto* control = e.getPatch (0)->getControl (2);
    EXPECT_EQ (juce::String ("first"), control->label1);
    EXPECT_EQ (juce::String ("second"), control->label2);
    EXPECT_FALSE (control->stateAffectsActions);

    // Missing conditions read as state 0 in a version-1 document.
    ASSERT_EQ (3u, control->getOwnStates()[0]->actions.size());
    // Checks each of the three actions, for every one of the ten footswitches.
    for (auto* action : control->getOwnStates()[0]->actions)
        for (int footswitch = 1; footswitch <= 10; ++footswitch)
            EXPECT_EQ (0, action->getFootswitchCondition (footswitch));

    // Saved again, it is a document of version 2 that reads back the same.
    const auto saved = documentText();
    EXPECT_TRUE (saved.contains ("<solewise version=\"2\">"));
    ASSERT_TRUE (loadText (saved).wasOk());
    // The text saved after the reload matches the first save, so the conversion neither lost nor
    // added anything.
    EXPECT_EQ (saved, documentText());
}

TEST_F (FileFormatTest, ManyTargetsNamedAsTheProgramNamesThemLoadAtOnce)
{
    // Named "target #k", as the program names its new targets, 2000 of them once took minutes.
    juce::MemoryOutputStream targets;
    targets << "<targets>";
    // Writes 2000 targets named target #1 to target #2000, the way the program names them itself.
    for (int i = 1; i <= 2000; ++i)
        targets << "<target name=\"target #" << i << "\" output=\"Synth\" channel=\"1\"/>";
    targets << "</targets>";

    const auto start = juce::Time::getMillisecondCounterHiRes();
    const auto result = loadText (documentWith (patchXml ("A"), "0", targets.toString()));
    // The whole load must take under ten seconds.
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 10000.0);

    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    ASSERT_EQ (2000u, engine().targets.size());
    EXPECT_EQ (juce::String ("target #1"), engine().targets.front()->name);
    EXPECT_EQ (juce::String ("target #2000"), engine().targets.back()->name);
    // With target #1 to target #2000 taken, the next name offered is target #2001.
    EXPECT_EQ (juce::String ("target #2001"), engine().makeUniqueTargetName());
}

TEST_F (FileFormatTest, ConditionOfMinusOneReadsAsAnyState)
{
    juce::String conditionsText;
    for (int i = 1; i <= 10; ++i)
        conditionsText << " " << SwAction::getConditionAttribute (i) << "=\"" << (i == 3 ? "2" : "-1") << "\"";

    const auto state = "<state label=\"\" color=\"ffffffff\"><goto comment=\"\"" + conditionsText + " patch=\"0\"/></state>";
    ASSERT_TRUE (loadText (documentWith (patchXml ("A", itemXml (1, state)))).wasOk());

    auto* action = engine().getPatch (0)->getControl (1)->getOwnStates()[0]->actions[0];
    // conditions is indexed from 0 for footswitch 1, so index 2 holds footswitch 3. The -1 of
    // footswitch 1 is held as SwAction::anyState and reported back as -1.
    EXPECT_EQ (SwAction::anyState, action->conditions[0]);
    EXPECT_EQ (2, action->conditions[2]);
    EXPECT_EQ (-1, action->getFootswitchCondition (1));
}

TEST_F (FileFormatTest, MergedPatchesKeepPointingAtEachOther)
{
    // The engine now holds its starting patch plus M1 to M3, which are patches 0 to 3, so the
    // merged patches land at 4, 5 and 6.
    for (auto name : { "M1", "M2", "M3" })
        addPatch (engine(), name);
    ASSERT_EQ (4, engine().getNumPatches());

    // Numbers in the file count from the file's own first patch. F0 goes to 2 (F2) and F2 goes to
    // 0 (F0). F1's first item links to F2's control 5. 65535 names no patch in either document.
    const auto merged = documentWith (patchXml ("F0", itemXml (1, gotoXml (2)) + itemXml (2, gotoXml (65535)))
                                      + patchXml ("F1", itemXml (3, {}, "linked=\"1\" link_patch=\"2\" link_control=\"5\"")
                                                            + itemXml (4, {}, "linked=\"1\" link_patch=\"65535\" link_control=\"-1\""))
                                      + patchXml ("F2", itemXml (5, gotoXml (0))),
                                      "2");

    // Loads as a merge, so the file's patches are appended after the engine's.
    const auto result = loadText (merged, true);
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();

    auto& e = engine();
    ASSERT_EQ (7, e.getNumPatches());
    EXPECT_EQ (juce::String ("F0"), e.getPatch (4)->name);

    auto actionOf = [&] (int patch, int id) { return dynamic_cast<SwaGoTo*> (e.getPatch (patch)->getControl (id)->getOwnStates()[0]->actions[0]); };
    // File patch 2 is now engine patch 6 (2 + 4); both the resolved pointer and the number it
    // reports moved.
    EXPECT_EQ (e.getPatch (6), actionOf (4, 1)->patch);
    EXPECT_EQ (6, actionOf (4, 1)->getPatchNumber());
    // The unresolved number 65535 is kept as it stands, not shifted by 4.
    EXPECT_EQ (65535, actionOf (4, 2)->getPatchNumber());
    // File patch 0 becomes engine patch 4.
    EXPECT_EQ (e.getPatch (4), actionOf (6, 5)->patch);

    auto* link = e.getPatch (5)->getControl (3);
    EXPECT_EQ (e.getPatch (6), link->linkPatch);
    EXPECT_EQ (e.getPatch (6)->getControl (5), link->linkControl);

    // The link to no patch stays a link to no patch, and is reported once.
    auto* nowhere = e.getPatch (5)->getControl (4);
    EXPECT_EQ (nullptr, nowhere->linkPatch);
    EXPECT_TRUE (documentText().contains ("link_patch=\"65535\""));
    // Only the link is reported; the go-to to 65535 adds no message. The message names the patch
    // by its merged number, 5.
    ASSERT_EQ (1u, messages().size());
    EXPECT_EQ (juce::String ("Linked control <footswitch 4> of patch <5. F1> cannot find its target."), messages()[0]);
}

TEST_F (FileFormatTest, UnresolvedGoToKeepsItsNumberWhenSavedAgain)
{
    // Patch 9 does not exist in a one-patch document, so the go-to stays unresolved and one
    // message is reported.
    ASSERT_TRUE (loadText (documentWith (patchXml ("A", itemXml (1, gotoXml (9))))).wasOk());
    ASSERT_EQ (1u, messages().size());

    ScratchFolder scratch;
    const auto file = scratch.file ("again.slw");
    // Saves and loads once more, this time through a real file.
    ASSERT_TRUE (SwDocumentFile::save (file).wasOk());
    ASSERT_TRUE (SwDocumentFile::load (file, false).wasOk());

    auto* action = dynamic_cast<SwaGoTo*> (engine().getPatch (0)->getControl (1)->getOwnStates()[0]->actions[0]);
    ASSERT_NE (nullptr, action);
    // Still unresolved, and its number 9 was kept through both passes.
    EXPECT_EQ (nullptr, action->patch);
    EXPECT_EQ (9, action->getPatchNumber());
    EXPECT_TRUE (documentText().contains (" patch=\"9\""));
}

TEST_F (FileFormatTest, AMuteThatReachesAFootswitchHasNoEffectAndIsReported)
{
    // Muting performs the muted control's state; a footswitch whose state mutes itself would
    // do so without end.
    const auto mute = [] (int pedal) {
        return "<state label=\"\" color=\"ffffffff\"><mute comment=\"\"" + conditions() + " patch=\"0\" pedal=\""
               + juce::String (pedal) + "\" switch=\"1\"/></state>";
    };

    // Holds, for each case, the items to load, the pedal the mute names, and how many problems the
    // load's one message box must list.
    struct Case
    {
        const char* name;
        int pedal;
        juce::String items;
        int reports;
    };

    // Two cases carry two mutes and expect two reports; the third carries one mute and expects one
    // report.
    const Case cases[] {
        { "a footswitch muting itself, met while the initial states are applied", 3, itemXml (3, mute (3) + mute (3)), 2 },
        { "a pedal linked to the footswitch that mutes it", 11, itemXml (3, mute (11) + mute (11)) + itemXml (11, {}, "linked=\"1\" link_patch=\"0\" link_control=\"3\""), 2 },
        { "a footswitch muting itself, met at its release", 3, itemXml (3, mute (3)), 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The cases share one fixture, so what the previous case was asked is cleared first.
        questions.asked.clear();

        const auto result = loadText (documentWith (patchXml ("A", c.items)));
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
        // However many problems there are, the load shows them in a single box.
        ASSERT_EQ (1u, messages().size()) << "one box for the load";
        const auto lines = juce::StringArray::fromLines (messages()[0]);
        EXPECT_EQ (juce::String ("Action <mute expression pedal> of state <#1> of control <footswitch 3> of patch <0. A> cannot find its target."),
                   lines[0]);
        // A box reporting one problem is just that one line; a box reporting two problems has 2 +
        // 2 = 4 lines.
        EXPECT_EQ (c.reports == 1 ? 1 : c.reports + 2, lines.size());

        auto& e = engine();
        // Pressing and releasing footswitch 3 performs its states, the mute included, yet control
        // 3 ends up not muted.
        e.handleFootswitch (3, 1);
        e.handleFootswitch (3, 0);
        EXPECT_FALSE (e.getPatch (0)->getControl (3)->isMuted());
        EXPECT_TRUE (documentText().contains ("pedal=\"" + juce::String (c.pedal) + "\" switch=\"1\""))
            << "the file's mute is written back as it was read";
    }
}

TEST_F (FileFormatTest, ADocumentHoldsAtMost32767Patches)
{
    // The first patch reaches the last through a go-to, a mute and a link.
    const juce::String last (SwEngine::maxPatches - 1);
    const auto reaching = "<state label=\"\" color=\"ffffffff\"><goto comment=\"\"" + conditions() + " patch=\"" + last
                          + "\"/><mute comment=\"\"" + conditions() + " patch=\"" + last + "\" pedal=\"11\" switch=\"1\"/></state>";
    // Control 11 of the last patch holds a channel-pressure action; it is the pedal the mute
    // names.
    const auto pedal = "<state label=\"\" color=\"ffffffff\"><chp comment=\"\"" + conditions() + " target=\"t\" min_value=\"0\" max_value=\"1\"/></state>";

    // Builds numPatches patches: First, then numPatches - 2 empty ones, then Last. For 32767 that
    // is 1 + 32765 + 1.
    auto documentOf = [&] (int numPatches) {
        juce::MemoryOutputStream patches;
        patches << patchXml ("First", itemXml (1, reaching) + itemXml (12, {}, "linked=\"1\" link_patch=\"" + last + "\" link_control=\"11\""));
        for (int i = 2; i < numPatches; ++i)
            patches << "<patch name=\"\" level=\"0\" color=\"ffe3e3e3\" comment=\"\"/>";
        patches << patchXml ("Last", itemXml (11, pedal));
        return documentWith (patches.toString());
    };

    // At the limit every reference resolves, so no message is reported.
    ASSERT_TRUE (loadText (documentOf (SwEngine::maxPatches)).wasOk());
    EXPECT_TRUE (messages().empty());
    ASSERT_EQ (SwEngine::maxPatches, engine().getNumPatches());
    auto* reached = engine().getPatch (SwEngine::maxPatches - 1);
    const auto& actions = engine().getPatch (0)->getControl (1)->getOwnStates()[0]->actions;
    EXPECT_EQ (reached, dynamic_cast<SwaGoTo&> (*actions[0]).patch);
    EXPECT_EQ (reached->getControl (11), dynamic_cast<SwaMute&> (*actions[1]).getPedalControl());
    EXPECT_EQ (reached->getControl (11), engine().getPatch (0)->getControl (12)->linkControl);

    const auto text = documentText();
    // Each of the three references is written with the full number.
    EXPECT_TRUE (text.contains (" patch=\"" + last + "\"/>"));
    EXPECT_TRUE (text.contains (" patch=\"" + last + "\" pedal=\"11\""));
    EXPECT_TRUE (text.contains ("link_patch=\"" + last + "\""));

    ScratchFolder scratch;
    const auto file = scratch.file ("largest.slw");
    ASSERT_TRUE (SwDocumentFile::save (file).wasOk());
    // Clears the engine to a new document, so the load below must rebuild everything from the
    // file.
    engine().reset (true, true, true);
    engine().newDocument();
    ASSERT_TRUE (SwDocumentFile::load (file, false).wasOk());
    EXPECT_EQ (text, documentText());

    // One more, in a file or by a merge, is refused and changes nothing.
    const auto tooMany = loadText (documentOf (SwEngine::maxPatches + 1));
    EXPECT_EQ (juce::String ("A document holds at most 32767 patches; this one would hold more."), tooMany.getErrorMessage());
    // The engine already holds 32767 patches, so merging even one more patch is refused the same
    // way.
    const auto merged = loadText (documentWith (patchXml ("One more")), true);
    EXPECT_EQ (juce::String (SwDocumentFile::tooManyPatchesMessage), merged.getErrorMessage());
    // After both refusals the document is unchanged and nothing was reported.
    EXPECT_EQ (text, documentText());
    EXPECT_TRUE (messages().empty());
}

//==============================================================================
TEST_F (FileFormatTest, FailedLoadsKeepTheDocumentInMemory)
{
    // A document with history, targets, a navigation set-up of its own and colours.
    auto& e = engine();
    addPatch (e, "Second");
    addPatch (e, "Third");
    e.getTarget (e.addTarget())->name = "kept";
    e.setNavigationFunction (3, 7, false);
    e.navigationColour = 0xFF112233;
    // The two moves give the engine a history for engineContent to record.
    e.goToPatch (2, true);
    e.goToPatch (1, true);
    e.addColour (&e.patchColours, 0xFF445566);

    // Takes a snapshot of everything a load could touch, before any attempt.
    const auto before = engineContent (e);
    const auto current = e.currentPatch;

    // The first patch is valid; the second holds item 13, outside the ids 1 to 12, so the load
    // fails only after a patch has been read.
    const auto brokenInLastPatch = documentWith (patchXml ("A", itemXml (1, gotoXml (0))) + patchXml ("B", itemXml (13, {})));
    // The second target has no output and no channel.
    const auto brokenTarget = documentWith (patchXml ("A"), "0", "<targets><target name=\"x\" output=\"y\" channel=\"1\"/><target name=\"z\"/></targets>");
    // In this version-1 file, the pc of patch A makes a target from device D on channel 4 before
    // patch B's bare item fails. The target count must therefore still be 1 afterwards.
    const auto brokenVersionOne = "<solewise version=\"1\"><navigation color=\"ff00ff00\"/><patches current=\"0\">"
                                  + patchXml ("A", itemXml (1, "<state label=\"\" color=\"ffffffff\"><pc comment=\"\" device=\"D\" channel=\"4\" stage=\"1\" program=\"1\"/></state>"))
                                  + patchXml ("B", "<item id=\"99\"/>") + "</patches></solewise>";

    // A merge reads neither the targets nor the navigation of the file.
    const std::vector<std::tuple<const char*, juce::String, bool>> cases {
        { "failure in the last patch", brokenInLastPatch, true },
        { "failure in a target", brokenTarget, false },
        { "version 1 failing after its actions made a target", brokenVersionOne, true },
    };

    for (auto& [name, text, failsMerge] : cases)
    {
        SCOPED_TRACE (name);

        for (bool merge : { false, true })
        {
            // A merge does not read the file's targets, so the broken-target file is tried only as
            // a plain load.
            if (merge && ! failsMerge)
                continue;

            const auto result = loadText (text, merge);
            // Every kind of failure reports the same general message.
            EXPECT_EQ (juce::String ("This is not a valid Solewise document."), result.getErrorMessage());
            EXPECT_EQ (before, engineContent (e));
            EXPECT_EQ (current, e.currentPatch);
            // The engine still has the starting patch plus Second and Third, and only the kept
            // target.
            EXPECT_EQ (3, e.getNumPatches());
            EXPECT_EQ (1u, e.targets.size());
        }
    }

    // None of the failures raised a message box.
    EXPECT_TRUE (messages().empty());
}

//==============================================================================
TEST_F (FileFormatTest, FailedSaveLeavesTheOldFileAsItWas)
{
    ScratchFolder scratch;
    const auto file = scratch.file ("kept.slw");
    ASSERT_TRUE (file.replaceWithText ("the old content"));

    // A document too large for what this process may write.
    for (int i = 0; i < 200; ++i)
        addPatch (engine(), "Patch with a long name to make the file grow " + juce::String (i));

    const auto result = [&] {
        // The 512-byte limit lasts only while this one save runs.
        const ScopedFileSizeLimit limit (512);
        return SwDocumentFile::save (file);
    }();

    EXPECT_TRUE (result.failed());
    // The message quotes the full path and gives the cause.
    EXPECT_EQ ("Unable to write " + file.getFullPathName().quoted() + ": file too large.", result.getErrorMessage());
    EXPECT_EQ (juce::String ("the old content"), file.loadFileAsString());
    // The folder holds only the old file, so no partial or temporary file was left beside it.
    EXPECT_EQ (1, scratch.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories));

    // Nor can a document replace a read-only file or a folder, or go where a folder is missing
    // or a file stands in the way of one; the message says which.
    expectEachFailedSaveSaysWhy (scratch, file, "doc.slw", [] (const juce::File& target) { return SwDocumentFile::save (target); });
    // After all those attempts the first file is still untouched.
    EXPECT_EQ (juce::String ("the old content"), file.loadFileAsString());
}
