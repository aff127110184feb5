/*
 * Tests the property rows of the editor's panels. It checks the values that text and choice rows
 * offer and show, the limits they put on typed input, and what they write into the selected patch,
 * control, state or action. It also checks that showing or refreshing a row writes nothing. Rows
 * are found by property id and driven as a user would, through typeInto and choose. Edits that
 * rebuild a panel are deferred, so settle runs the pending update before a row is looked up again.
 * The last tests build rows on their own, to show that navigation rows work on the engine and
 * other rows without an editor read and write nothing.
 */
#include "EditorTestSupport.h"

#include "engine/SwaGoTo.h"
#include "engine/SwaMidi.h"
#include "engine/SwaMute.h"
#include "engine/SwaWait.h"
#include "engine/SwamCCContinuos.h"
#include "engine/SwamControlChange.h"
#include "engine/SwamCCFixed.h"
#include "engine/SwamChannelPressure.h"
#include "engine/SwamNote.h"
#include "engine/SwamProgramChange.h"
#include "engine/SwamSysExContinuos.h"

// The property rows: what they show, what they write, and what they never write.

using namespace edtest;

class PropertyRows : public EditorTest
{
protected:
    void SetUp() override { addPatches (5); }

    SwPatch& patch (int index) { return *engine().getPatch (index); }

    /** The editor on the action, placed in state 0 of a control under the id of patch 0. */
    template <typename Action>
    Action* openOnAction (Action* action, int controlId = 1)
    {
        // An existing control under the id is reused, so several calls put their actions side by
        // side in one state. The last action added is the one selected.
        auto* control = patch (0).getControl (controlId);
        if (control == nullptr)
            control = addControl (patch (0), controlId, 1);
        control->getOwnStates()[0]->actions.push_back (action);

        editor = &openContent();
        editor->getList (SwEditor::controlsKind)->selectRow (patch (0).indexOfControl (control));
        editor->getList (SwEditor::actionsKind)->selectRow ((int) control->getOwnStates()[0]->actions.size() - 1);
        // This confirms that selecting by list rows reached the very action that was passed in.
        // The pointer is returned with its own type so tests can read its fields.
        EXPECT_EQ (editor->getSelectedAction(), action);
        return action;
    }

    // Looked up on every call, because a rebuilt panel holds new rows.
    juce::PropertyComponent* actionRow (int id)
    {
        return rowWithId (*content (*editor).actionsPanel->propertyPanel, id);
    }

    juce::PropertyComponent* controlRow (int id)
    {
        return rowWithId (*content (*editor).controlsPanel->propertyPanel, id);
    }

    /** Runs the rebuilds an edit deferred, as the message loop would. */
    void settle() { editor->handleUpdateNowIfNeeded(); }

    // Null until a test opens the content. The editor is the singleton instance, which the
    // fixture's destructor deletes.
    SwEditor* editor = nullptr;
};

TEST_F (PropertyRows, TheDelayRowTakesDigitsAndShowsTheStoredNumberAfterTheRebuild)
{
    auto* wait = openOnAction (new SwaWait());
    const int changes = view.changes;

    // "0042" is stored as 42, and one change is reported.
    typeInto (actionRow (EditorProperty::waitDelay), "0042");
    EXPECT_EQ (wait->delay, 42);
    EXPECT_EQ (view.changes, changes + 1);

    // After the rebuild the row shows the stored number, "42", not the text that was typed.
    settle();
    auto* row = dynamic_cast<EPC_Text*> (actionRow (EditorProperty::waitDelay));
    ASSERT_NE (row, nullptr);
    EXPECT_EQ (row->getLabel().getText(), "42");

    // At most four digits, and nothing else.
    typeInto (row, "12a345");
    // The editor keeps the digits of "12a345" and drops the letter. It stops at four characters,
    // so the stored delay is 1234.
    EXPECT_EQ (wait->delay, 1234);

    // Committing the text shown writes nothing and reports nothing.
    settle();
    // Typing the text already shown, "1234", commits no edit, so the change count stays the same.
    const int before = view.changes;
    typeInto (actionRow (EditorProperty::waitDelay), "1234");
    EXPECT_EQ (view.changes, before);
}

TEST_F (PropertyRows, TheSysExLimitsTakeThreeDigitsForOneByteAndFiveForTwo)
{
    auto* sysEx = openOnAction (new SwamSysExContinuos(), 11);

    // One-byte data allow three digits, so "12345" is cut to "123".
    choose (actionRow (EditorProperty::sysExDatumSize), EPC_Choice::oneByteText);
    EXPECT_EQ (sysEx->holder.datumSize, 1);
    settle();
    typeInto (actionRow (EditorProperty::sysExMaxValue), "12345");
    EXPECT_EQ (sysEx->maxValue, 123);

    // With two bytes the maximum takes five digits and stores 12345. Typing 99999 into the minimum
    // ends with the minimum at 16382 and the maximum at 16383, the values this test expects for a
    // two-byte range.
    choose (actionRow (EditorProperty::sysExDatumSize), EPC_Choice::twoBytesText);
    EXPECT_EQ (sysEx->holder.datumSize, 2);
    settle();
    typeInto (actionRow (EditorProperty::sysExMaxValue), "12345");
    EXPECT_EQ (sysEx->maxValue, 12345);
    typeInto (actionRow (EditorProperty::sysExMinValue), "99999");
    EXPECT_EQ (sysEx->minValue, 16382);
    EXPECT_EQ (sysEx->maxValue, 16383);
}

TEST_F (PropertyRows, ASequenceThatDoesNotParseIsRefusedAndTheUserToldWhy)
{
    auto* sysEx = openOnAction (new SwamSysExContinuos(), 11);
    auto* row = actionRow (EditorProperty::sysExSequence);

    // A sequence that parses is stored as typed. The change count is read after it, so the refused
    // edit can be measured against it.
    typeInto (row, "41 10");
    EXPECT_EQ (sysEx->holder.sequence, "41 10");
    const int changes = view.changes;

    // "*" needs a datum size; the old sequence stays, in the model and in the row.
    typeInto (row, "41 * 10");
    // The refusal keeps the previous sequence in the action and in the label, reports no change,
    // and asks a question with the refusal title.
    EXPECT_EQ (sysEx->holder.sequence, "41 10");
    EXPECT_EQ (dynamic_cast<EPC_Text*> (row)->getLabel().getText(), "41 10");
    EXPECT_EQ (view.changes, changes);
    ASSERT_FALSE (questions.asked.empty());
    EXPECT_EQ (questions.asked.back().title, EPC_Text::sequenceRefusedTitle);
}

TEST_F (PropertyRows, ChoiceListsOfferTheirValues)
{
    auto* cc = new SwamCCContinuos();
    // The range is set before the rows are built, so the rows must show 20 and 100 as they find
    // them.
    cc->minValue = 20;
    cc->maxValue = 100;
    openOnAction (cc, 11);

    // Each end of a pedal's range offers every value, whatever the other end holds.
    auto* minimum = actionRow (EditorProperty::controllerMinValue);
    // Both ends offer all 128 values from 0 to 127, with no limit drawn from the other end.
    auto* maximum = actionRow (EditorProperty::controllerMaxValue);
    for (auto* row : { minimum, maximum })
    {
        ASSERT_EQ (choicesOf (row).size(), 128);
        EXPECT_EQ (choicesOf (row)[0], "0");
        EXPECT_EQ (choicesOf (row)[127], "127");
    }
    EXPECT_EQ (shownIn (minimum), "20");
    EXPECT_EQ (shownIn (maximum), "100");

    // Controllers by number and General MIDI name; one without a name by its number alone.
    auto controllers = choicesOf (actionRow (EditorProperty::controller));
    // Controller 3 has no General MIDI name, so its entry is "3 - " with nothing after the dash.
    // Controller 7 carries its name.
    ASSERT_EQ (controllers.size(), 128);
    EXPECT_EQ (controllers[3], "3 - ");
    EXPECT_EQ (controllers[7], "7 - Volume (coarse)");
}

TEST_F (PropertyRows, APedalRangeRunningEitherWayShowsAndIsEditedAtBothEnds)
{
    // Pedals played backwards: from 127 down to 0, and from 100 down to 30.
    auto* cc = new SwamCCContinuos();
    // Both actions start with the minimum above the maximum. Both go into control 11, so the
    // controller action is action row 0 and the pressure action is row 1.
    cc->minValue = 127;
    cc->maxValue = 0;
    auto* pressure = new SwamChannelPressure();
    pressure->minValue = 100;
    pressure->maxValue = 30;
    openOnAction (cc, 11);
    openOnAction (pressure, 11);

    // Pointers into each action's fields let one loop check both kinds of action against their own
    // row ids.
    const struct
    {
        int actionRow, minimumId, maximumId;
        juce::uint8 *minimum, *maximum;
    } cases[] = {
        { 0, EditorProperty::controllerMinValue, EditorProperty::controllerMaxValue, &cc->minValue, &cc->maxValue },
        { 1, EditorProperty::pressureMinValue, EditorProperty::pressureMaxValue, &pressure->minValue, &pressure->maxValue },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.actionRow);
        editor->getList (SwEditor::actionsKind)->selectRow (c.actionRow);
        const auto minimumShown = juce::String (*c.minimum), maximumShown = juce::String (*c.maximum);
        EXPECT_EQ (shownIn (actionRow (c.minimumId)), minimumShown);
        EXPECT_EQ (shownIn (actionRow (c.maximumId)), maximumShown);

        // Either end moves past the other, and the row shows what it now holds.
        choose (actionRow (c.maximumId), "5");
        // A trace on the controller: the maximum goes to 5 below the minimum of 127, then the
        // minimum to 0. Then the maximum goes to 127 and the minimum to 126. Each choice is stored
        // as picked, with no swap or clamp of the other end.
        EXPECT_EQ (*c.maximum, 5);
        choose (actionRow (c.minimumId), "0");
        EXPECT_EQ (*c.minimum, 0);
        choose (actionRow (c.maximumId), "127");
        choose (actionRow (c.minimumId), "126");
        EXPECT_EQ (*c.minimum, 126);
        EXPECT_EQ (*c.maximum, 127);
        EXPECT_EQ (shownIn (actionRow (c.minimumId)), "126");
    }
}

TEST_F (PropertyRows, NotesAreNamedWithMiddleCInOctaveThree)
{
    // The list has 128 entries. Entry 0 is C-2, 60 is C3, so 61 is C#3, and 127 is G8.
    openOnAction (new SwamNote());
    auto notes = choicesOf (actionRow (EditorProperty::noteNumber));
    ASSERT_EQ (notes.size(), 128);
    EXPECT_EQ (notes[0], "0 - C-2");
    EXPECT_EQ (notes[61], "61 - C#3");
    EXPECT_EQ (notes[127], "127 - G8");
}

TEST_F (PropertyRows, AGoToOffersTheNavigationFunctionsThenEveryPatch)
{
    auto* goTo = new SwaGoTo();
    goTo->setPatchNumber (3);
    openOnAction (goTo);

    // The eleven choices are the five navigation functions, then a separator as "", then patches 0
    // to 4. Patch 3 is therefore at index 9.
    auto* row = actionRow (EditorProperty::goToPatch);
    const auto choices = choicesOf (row);
    ASSERT_EQ (choices.size(), 11);
    EXPECT_EQ (choices.joinIntoString ("|", 0, 6),
               "higher in level|last visited|next visited|previous in list|next in list|");
    EXPECT_EQ (choices[9], "3 - P3");
    EXPECT_EQ (dynamic_cast<EPC_Choice*> (row)->getIndex(), 9);
    EXPECT_EQ (shownIn (row), "3 - P3");

    // Each navigation function is stored as the patch number paired with it here, which is not an
    // index into the list.
    const std::pair<const char*, int> pseudo[] = { { EPC_Choice::higherInLevelText, 65535 },
                                                   { EPC_Choice::lastVisitedText, 65534 },
                                                   { EPC_Choice::nextVisitedText, 65533 },
                                                   { EPC_Choice::previousInListText, 65532 },
                                                   { EPC_Choice::nextInListText, 65531 } };
    for (auto& [text, number] : pseudo)
    {
        choose (row, text);
        EXPECT_EQ (goTo->getPatchNumber(), number) << text;
    }

    // A go-to follows its patch when the patches are reordered.
    choose (row, "4 - P4");
    // When patches 4 and 1 are exchanged, the go-to's number moves from 4 to 1.
    engine().exchangePatches (4, 1);
    EXPECT_EQ (goTo->getPatchNumber(), 1);
}

TEST_F (PropertyRows, AConditionListsTheStatesOfItsFootswitchAndStoresAnyAsAllBits)
{
    // Footswitch 3 with two states, the second labelled "lead", gives the condition row something
    // to list. Setting stateAffectsActions lets the condition row appear.
    auto* source = addControl (patch (0), 3, 2);
    source->stateAffectsActions = true;
    source->getOwnStates()[1]->label = "lead";
    auto* action = openOnAction (new PlainAction());

    // The row for footswitch 3 is found at the first condition id plus 2, and the action keeps it
    // at index 2 of conditions.
    auto* row = actionRow (EditorProperty::firstCondition + 2);
    ASSERT_NE (row, nullptr);
    EXPECT_EQ (row->getName(), "perform if state of fs 3 is");
    EXPECT_EQ (choicesOf (row).joinIntoString ("|"), "any||#1|#2 (lead)");
    EXPECT_EQ (shownIn (row), "any");

    // "#2 (lead)" is stored as 1, the state's index from zero. "any" is stored as 0xFFFF with all
    // bits set, which reads back as -1.
    choose (row, "#2 (lead)");
    EXPECT_EQ (action->conditions[2], 1);
    choose (row, "any");
    EXPECT_EQ (action->conditions[2], 0xFFFF);
    EXPECT_EQ (action->getFootswitchCondition (3), -1);
}

TEST_F (PropertyRows, BecomingALinkAsksWhenActionsWouldGoAndCancelKeepsTheBox)
{
    // Patch 2's control 1 gives the link something to point to. The four actions are split two and
    // two over the control's states, and the question must count all four.
    addControl (patch (2), 1, 1);
    auto* control = addControl (patch (0), 1, 2);
    for (int i = 0; i < 4; ++i)
        control->getOwnStates()[(size_t) (i % 2)]->actions.push_back (new PlainAction (i));

    editor = &openContent();
    editor->getList (SwEditor::controlsKind)->selectRow (0);
    auto* row = controlRow (EditorProperty::isAlias);
    EXPECT_EQ (choicesOf (row).joinIntoString ("|"), "yes|no");
    EXPECT_EQ (shownIn (row), "no");
    const int changes = view.changes;

    // Cancelling the question puts the box back on "no". The control, its two states and the
    // change count all stay as they were.
    questions.answer (false);
    choose (row, "yes");
    ASSERT_EQ (questions.asked.size(), 1u);
    EXPECT_EQ (questions.asked[0].title, "Converting control into a link...");
    EXPECT_EQ (questions.asked[0].message,
               "This control currently defines 4 actions.\nIf you convert the control into a link, they will be "
               "deleted.\nDo you confirm the conversion?");
    EXPECT_EQ (shownIn (row), "no");
    EXPECT_FALSE (control->linked);
    EXPECT_EQ (control->getOwnStates().size(), 2u);
    EXPECT_EQ (view.changes, changes);

    // Once confirmed, the control links to patch 2's control 1. One change is reported, and the
    // selected state and action are cleared.
    questions.answer (true);
    choose (row, "yes");
    EXPECT_TRUE (control->linked);
    // The states it had are gone: nothing selected may still point at them.
    EXPECT_EQ (editor->getSelectedState(), nullptr);
    EXPECT_EQ (editor->getSelectedAction(), nullptr);
    EXPECT_EQ (control->getEffectiveControl(), patch (2).getControl (1));
    EXPECT_EQ (view.changes, changes + 1);

    // The rows and lists follow after the deferred update: a link's rows, its target's states.
    settle();
    // After the update the panel holds only the three link rows, with ids 14, 15 and 16. The
    // selected state becomes the first state of the linked control.
    EXPECT_EQ (rowsOf (*content (*editor).controlsPanel->propertyPanel),
               (std::vector<std::pair<juce::String, int>> { { "is an alias", 14 }, { "of patch", 15 }, { "of control", 16 } }));
    EXPECT_EQ (shownIn (controlRow (EditorProperty::linkPatch)), "2 - P2");
    EXPECT_EQ (shownIn (controlRow (EditorProperty::linkControl)), "footswitch 1");
    EXPECT_EQ (editor->getSelectedState(), patch (2).getControl (1)->getOwnStates()[0]);
}

TEST_F (PropertyRows, ShowingRowsWritesNothingElse)
{
    // Besides a MIDI action without a target (below): a mute whose patch has no pedal, a link
    // whose candidates are gone, and an initial state beyond the states.
    auto* cc = new SwamCCFixed();
    // Besides the action with a target, the setup holds three cases. The mute's links are resolved
    // against patch 2 before its pedal is forced to 12. Initial state 7 lies beyond the control's
    // two states. The link points to control 6 of patch 4, which does not exist.
    cc->targetName = rig.addTarget();

    auto* mute = new SwaMute();
    mute->patchNumber = 2;
    mute->resolveLinks();
    mute->pedal = 12;

    auto* control = patch (0).getControl (1);
    if (control == nullptr)
        control = addControl (patch (0), 1, 2);
    control->initState = 7;
    control->getOwnStates()[0]->actions.push_back (mute);

    auto* link = new SwControlCfg();
    link->linked = true;
    link->linkPatchNumber = 4;
    link->linkControlId = 6;
    patch (0).addControl (2, link);
    openOnAction (cc);

    const int changes = view.changes;
    // The patch's XML taken before and after showing the rows proves that nothing in it changed,
    // whatever the rows displayed.
    auto xmlOf = [this] { return std::unique_ptr<juce::XmlElement> (patch (0).createXml())->toString(); };

    const auto before = xmlOf();

    editor->getList (SwEditor::actionsKind)->selectRow (0);
    ASSERT_EQ (editor->getSelectedAction(), mute);
    // The mute row offers no pedal, and the initial-state row shows nothing rather than correcting
    // 7.
    EXPECT_TRUE (choicesOf (actionRow (EditorProperty::mutePedal)).isEmpty());
    EXPECT_EQ (shownIn (controlRow (EditorProperty::initialState)), "");

    editor->getList (SwEditor::controlsKind)->selectRow (1);
    ASSERT_EQ (editor->getSelectedControl(), link);
    // The link row offers only "no (n/a)" and no control to link to. Refreshing the whole panel
    // must still leave the link's fields alone.
    EXPECT_EQ (choicesOf (controlRow (EditorProperty::isAlias)).joinIntoString ("|"), "no (n/a)");
    EXPECT_TRUE (choicesOf (controlRow (EditorProperty::linkControl)).isEmpty());
    content (*editor).controlsPanel->propertyPanel->refreshAll();

    EXPECT_EQ (xmlOf(), before);
    EXPECT_EQ (mute->pedal, 12);
    EXPECT_TRUE (link->linked);
    EXPECT_EQ (link->linkPatchNumber, 4);
    EXPECT_EQ (link->linkControlId, 6);
    EXPECT_EQ (view.changes, changes);
}

TEST_F (PropertyRows, AnActionWithoutATargetTakesTheFirstOnceItsRowsShowAndIsTestedThere)
{
    addControl (patch (0), 1, 1);
    auto& actions = patch (0).getControl (1)->getOwnStates()[0]->actions;

    // One made while the document had no target, one whose target name is no longer there.
    for (const juce::String& name : { juce::String (SwaMidi::newTargetName), juce::String ("gone") })
    {
        // Each pass adds another action to the same control, so selecting the last action row
        // finds the new one.
        SCOPED_TRACE (name);
        engine().reset (false, false, true);
        auto* change = openOnAction (new SwamProgramChange());
        change->targetName = name;
        change->program = 7;
        const int changes = view.changes;

        // No target to give: the row shows none, the test sends nothing, the name stays.
        EXPECT_EQ (shownIn (actionRow (EditorProperty::targetName)), "");
        // With no target to give, the row shows none, both test calls send no bytes, and the
        // target name stays as it was.
        editor->testSingle (true);
        editor->testSingle (false);
        EXPECT_EQ (rig.sentBytes(), "");
        EXPECT_EQ (change->targetName, name);

        // Targets made meanwhile (the editor closed for the preferences): as the rows show,
        // the action takes the first, and the test plays there. Looking is no edit.
        SwEditor::deleteInstance();
        // Targets are added while no editor exists, as when the editor is closed for the
        // preferences. A fresh editor opens on the same action.
        const auto first = rig.addTarget ("Synth", 2);
        rig.addTarget ("Synth", 3);
        editor = &openContent();
        editor->getList (SwEditor::controlsKind)->selectRow (0);
        editor->getList (SwEditor::actionsKind)->selectRow ((int) actions.size() - 1);
        ASSERT_EQ (editor->getSelectedAction(), change);

        // Building the rows gives the action the first target's name, and the test then sends "C1
        // 07" there. Yet the change count does not move, because looking is no edit.
        EXPECT_EQ (shownIn (actionRow (EditorProperty::targetName)), first);
        EXPECT_EQ (change->targetName, first);
        editor->testSingle (true);
        editor->testSingle (false);
        EXPECT_EQ (rig.sentBytes(), "C1 07");
        EXPECT_EQ (view.changes, changes);

        // The sent bytes are cleared and the editor deleted, so the next pass starts with nothing
        // sent and a new instance.
        rig.clearSent();
        SwEditor::deleteInstance();
    }
}

TEST_F (PropertyRows, ATargetIsChosenByItsName)
{
    const auto first = rig.addTarget ("Synth", 1);
    const auto second = rig.addTarget ("Synth", 2);
    auto* change = openOnAction (new SwamProgramChange());

    auto* row = actionRow (EditorProperty::targetName);
    // The choices are the target names in the order the targets were added, and choosing a name
    // stores that name.
    EXPECT_EQ (choicesOf (row).joinIntoString ("|"), first + "|" + second);
    choose (row, second);
    EXPECT_EQ (change->targetName, second);
    EXPECT_EQ (shownIn (row), second);
}

TEST_F (PropertyRows, NavigationRowsWorkOnTheEngineWithoutAnyEditor)
{
    // Footswitch 10 goes to activation first, so every navigation row lists footswitches up to 10.
    engine().setNavigationFunction (SwEngine::activationFunction, 10, false);

    struct Case
    {
        int id, function;
    };

    // The page lists next before previous: their rows are crossed with the functions' numbers.
    const Case cases[] = { { EditorProperty::navigationActivation, SwEngine::activationFunction },
                           { EditorProperty::navigationGoUp, SwEngine::goUpFunction },
                           { EditorProperty::navigationBack, SwEngine::backFunction },
                           { EditorProperty::navigationForward, SwEngine::forwardFunction },
                           { EditorProperty::navigationNext, SwEngine::nextFunction },
                           { EditorProperty::navigationPrevious, SwEngine::previousFunction } };

    // The functions take footswitches 4 to 9 in turn. Each row is a standalone EPC_Choice and no
    // editor exists, so every write goes through the engine alone.
    int footswitch = 4;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        EPC_Choice row ("row", c.id);
        row.refresh();
        EXPECT_EQ (row.getChoices().size(), 12);
        EXPECT_EQ (row.getChoices()[0], "none");
        EXPECT_EQ (row.getChoices()[11], "Footswitch 10");

        // Each choice counts one change, and the box shows the footswitch now stored for its
        // function.
        const int changes = view.changes;
        choose (&row, "Footswitch " + juce::String (footswitch));
        EXPECT_EQ (engine().getNavigationControl (c.function), footswitch);
        EXPECT_EQ (view.changes, changes + 1);
        EXPECT_EQ (row.getComboBox().getText(), "Footswitch " + juce::String (footswitch));
        ++footswitch;
    }

    // "none" takes the activation footswitch away: navigation is off.
    EPC_Choice activation ("activation", EditorProperty::navigationActivation);
    // Choosing "none" stores noFootswitch for activation, and the engine then reports no
    // activation footswitch.
    activation.refresh();
    choose (&activation, "none");
    EXPECT_EQ (engine().getNavigationControl (SwEngine::activationFunction), SwEngine::noFootswitch);
    EXPECT_FALSE (engine().hasActivationFootswitch());
    EXPECT_EQ (activation.getComboBox().getText(), "none");

    // The colour row writes the engine's navigation colour directly, reads it back and counts one
    // change. No editor instance is created along the way.
    EPC_Color colour ("colour", EditorProperty::navigationColour, engine(), engine().controlColours);
    const int changes = view.changes;
    colour.setColor (0xFF123456);
    EXPECT_EQ (engine().navigationColour, 0xFF123456u);
    EXPECT_EQ (colour.getColor(), 0xFF123456u);
    EXPECT_EQ (view.changes, changes + 1);

    EXPECT_EQ (SwEditor::getInstance (false), nullptr);
}

TEST_F (PropertyRows, RowsWithoutAnEditorFindNothingAndMakeNone)
{
    // Patch rows built with no editor have no selection to read, so they show "", index -1 and
    // colour 0.
    EPC_Text name ("name", 32, {}, EPC_Text::singleLine, EditorProperty::patchName);
    EPC_Choice level ("level", EditorProperty::patchLevel);
    EPC_Color colour ("color", EditorProperty::patchColour, engine(), engine().patchColours);
    name.refresh();
    level.refresh();

    EXPECT_EQ (name.getText(), "");
    EXPECT_EQ (level.getIndex(), -1);
    EXPECT_EQ (colour.getColor(), 0u);
    // Writing to these rows changes no patch and reports no change, and no editor instance appears
    // as a result.
    name.setText ("renamed");
    colour.setColor (0xFF000000);
    EXPECT_EQ (patch (0).name, "Untitled");
    EXPECT_EQ (view.changes, 0);
    EXPECT_EQ (SwEditor::getInstance (false), nullptr);
}

TEST_F (PropertyRows, PatchControlAndStateRowsWriteTheSelection)
{
    // Control 4 has two states, and state row 1 is selected, so the state rows write the second
    // state.
    auto* control = addControl (patch (0), 4, 2);
    editor = &openContent();
    editor->getList (SwEditor::controlsKind)->selectRow (0);
    editor->getList (SwEditor::statesKind)->selectRow (1);
    auto& c = content (*editor);

    typeInto (rowWithId (*c.patchesPanel->propertyPanel, EditorProperty::patchName), "Verse");
    typeInto (rowWithId (*c.patchesPanel->propertyPanel, EditorProperty::patchComment), "soft");
    choose (rowWithId (*c.patchesPanel->propertyPanel, EditorProperty::patchLevel), "7");
    typeInto (controlRow (EditorProperty::controlLabel1), "Dist");
    typeInto (controlRow (EditorProperty::controlLabel2), "on");
    // "#2" is stored as initial state 1. "yes" turns on stateAffectsActions.
    choose (controlRow (EditorProperty::initialState), "#2");
    choose (controlRow (EditorProperty::actionsSeeState), "yes");
    typeInto (rowWithId (*c.statesPanel->propertyPanel, EditorProperty::stateLabel), "lead");
    dynamic_cast<EPC_Color*> (rowWithId (*c.statesPanel->propertyPanel, EditorProperty::stateColour))->setColor (0xFF112233);
    dynamic_cast<EPC_Color*> (controlRow (EditorProperty::controlColour))->setColor (0xFF445566);
    dynamic_cast<EPC_Color*> (rowWithId (*c.patchesPanel->propertyPanel, EditorProperty::patchColour))->setColor (0xFF778899);

    EXPECT_EQ (patch (0).name, "Verse");
    EXPECT_EQ (patch (0).comment, "soft");
    EXPECT_EQ (patch (0).level, 7);
    EXPECT_EQ (patch (0).colour, 0xFF778899u);
    EXPECT_EQ (control->label1, "Dist");
    EXPECT_EQ (control->label2, "on");
    EXPECT_EQ (control->initState, 1);
    EXPECT_TRUE (control->stateAffectsActions);
    EXPECT_EQ (control->colour, 0xFF445566u);
    EXPECT_EQ (control->getOwnStates()[1]->label, "lead");
    EXPECT_EQ (control->getOwnStates()[1]->colour, 0xFF112233u);
    // One change per edited row: three text rows and one choice row for the patch, and for the
    // control two labels, two choices and a colour. Add the state's label and colour and the patch
    // colour, and the sum is eleven.
    EXPECT_EQ (view.changes, 11);

    // The editor's patches list shows the new name at once.
    EXPECT_EQ (SwEditor::getPatchRowText (0), "0. Verse");
}
