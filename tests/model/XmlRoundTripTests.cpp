/*
 * Tests reading and writing of the document model as XML. SwXml's helpers match tags and attribute
 * names in any case, and numbers that do not fit their field take the field's default while the
 * problem is counted. Every action class is written and then read back through a state element,
 * with attribute order, text and class checked; the required attributes and the differences
 * between version 1 and version 2 documents are checked as well. Patches, controls, states and
 * targets go through the same round trip, and patch references shift by the merge offset unless
 * they are pseudo numbers. ScopedDocumentVersion sets which rules readXml applies, so each test
 * sets it before reading.
 */
#include "ModelTestHelpers.h"

#include "engine/SwLoadReport.h"
#include "engine/SwTarget.h"
#include "engine/SwXml.h"
#include "engine/SwaGoTo.h"
#include "engine/SwaMute.h"
#include "engine/SwaWait.h"
#include "engine/SwamAllNotesOff.h"
#include "engine/SwamAllSoundOff.h"
#include "engine/SwamCCContinuos.h"
#include "engine/SwamCCFixed.h"
#include "engine/SwamChannelPressure.h"
#include "engine/SwamNote.h"
#include "engine/SwamProgramChange.h"
#include "engine/SwamResetControllers.h"
#include "engine/SwamSysExContinuos.h"
#include "engine/SwamSysExFixed.h"
#include "support/EngineRig.h"

using namespace modeltest;

namespace
{
// Single-line text without the XML header; comparing it checks attribute order and values at once.
juce::String textOf (const juce::XmlElement& element)
{
    return element.toString (juce::XmlElement::TextFormat().withoutHeader().singleLine());
}

// Comma-joined attribute names from index from onward, in written order, so both the set and the
// order are checked.
juce::String attributeNames (const juce::XmlElement& element, int from)
{
    juce::StringArray names;
    for (int i = from; i < element.getNumAttributes(); ++i)
        names.add (element.getAttributeName (i));
    return names.joinIntoString (",");
}

// writeXml sets the pointer it is given, and the unique_ptr then owns and frees the element.
std::unique_ptr<juce::XmlElement> writeAction (const SwAction& action)
{
    juce::XmlElement* element = nullptr;
    action.writeXml (element);
    return std::unique_ptr<juce::XmlElement> (element);
}

/** A state holding the element, read back through the state's factory for the kind. */
std::unique_ptr<SwControlState> readThroughState (const juce::XmlElement& actionElement, bool footswitch, juce::uint16 offset = 0)
{
    // A minimal state element with label, colour and a copy of the action. footswitch chooses
    // between the footswitch and pedal classes for the tag, and offset is the merge offset for
    // patch references.
    juce::XmlElement stateElement ("state");
    stateElement.setAttribute ("label", "");
    stateElement.setAttribute ("color", "ffffffff");
    stateElement.addChildElement (new juce::XmlElement (actionElement));
    auto state = std::make_unique<SwControlState>();
    // A refused element fails the test here, and the state is returned either way.
    EXPECT_TRUE (state->readXml (footswitch, stateElement, offset)) << textOf (actionElement);
    return state;
}

// Every action writes these attributes first and in this order; the "__" pads condition numbers
// below 10 to the width of "fs_cond_10".
const juce::String commonNames = "comment,fs_cond__1,fs_cond__2,fs_cond__3,fs_cond__4,fs_cond__5,"
                                 "fs_cond__6,fs_cond__7,fs_cond__8,fs_cond__9,fs_cond_10";

// The same shared attributes with every condition set to -1, used to build version-2 elements by
// hand.
const juce::String v2Conditions = R"( comment="" fs_cond__1="-1" fs_cond__2="-1" fs_cond__3="-1" fs_cond__4="-1" fs_cond__5="-1" fs_cond__6="-1" fs_cond__7="-1" fs_cond__8="-1" fs_cond__9="-1" fs_cond_10="-1")";
} // namespace

TEST (XmlReading, NamesIgnoreCaseAndNumbersFitTheirFieldOrTakeItsDefault)
{
    auto xml = parseXml (R"(<E Channel="300" cond="-1" mixed="12abc" text="abc" plus="+5" big="99999999999" colour="#FF00ff00" zero="0000abcd" flag="2"/>)");

    // Attribute names are found in any case.
    ASSERT_NE (SwXml::findAttribute (*xml, "CHANNEL"), nullptr);
    EXPECT_FALSE (SwXml::hasAttribute (*xml, "missing"));

    // Within a load the report gathers each number that does not fit.
    SwLoadReport report;
    // The field is {min, max, default}: a value outside min..max or not a number takes the
    // default.
    constexpr SwXml::Field field { -1, 100, 7 };

    juce::uint8 u8 = 0;
    // 300 lies outside 1..16, so the default 1 is stored rather than 300 wrapped into a byte as
    // 44; true is still returned.
    EXPECT_TRUE (SwXml::readUInt8 (*xml, "channel", { 1, 16, 1 }, u8));
    EXPECT_EQ (u8, 1) << "nothing wraps into the field";
    juce::uint16 u16 = 0;
    // wordField covers 0..65535, so -1 takes the default 0.
    EXPECT_TRUE (SwXml::readUInt16 (*xml, "cond", SwXml::wordField, u16));
    EXPECT_EQ (u16, 0);

    int value = -7;
    // -1 lies inside this field's range, so it is kept and not counted as a problem.
    EXPECT_TRUE (SwXml::readInt (*xml, "cond", field, value));
    EXPECT_EQ (value, -1);
    // A leading plus is accepted; the two problems so far are "channel" and "cond".
    EXPECT_TRUE (SwXml::readInt (*xml, "plus", field, value));
    EXPECT_EQ (value, 5);
    EXPECT_EQ (report.getNumProblems(), 2);

    // Trailing letters, no digits at all, and a value too large for an int each take the default
    // 7. Each still returns true because the attribute is present, and each adds a problem,
    // bringing the count to 5.
    for (const char* name : { "mixed", "text", "big" })
    {
        value = 0;
        EXPECT_TRUE (SwXml::readInt (*xml, name, field, value)) << name;
        EXPECT_EQ (value, 7) << name;
    }

    value = 3;
    // An absent attribute returns false and adds no problem.
    EXPECT_FALSE (SwXml::readInt (*xml, "missing", field, value));
    EXPECT_EQ (value, 3) << "an absent attribute leaves the field alone";
    EXPECT_EQ (report.getNumProblems(), 5);
    // Each report line shows the element's tag with the offending attribute, the allowed range and
    // the value used.
    EXPECT_TRUE (report.getText().startsWith ("<E channel=\"300\">: not a number from 1 to 16; read as 1.\n"
                                              "<E cond=\"-1\">: not a number from 0 to 65535; read as 0.\n"));

    juce::uint32 colour = 0;
    // The colour name matches in any case, a leading "#" is accepted, and leading zeros may be
    // written.
    EXPECT_TRUE (SwXml::readColour (*xml, "COLOUR", colour));
    EXPECT_EQ (colour, 0xFF00FF00u);
    EXPECT_TRUE (SwXml::readColour (*xml, "zero", colour));
    EXPECT_EQ (colour, 0xABCDu);
    // Written lowercase without leading zeros, so 0x0000ABCD becomes "abcd".
    EXPECT_EQ (SwXml::colourToString (0xFF00FF00), "ff00ff00");
    EXPECT_EQ (SwXml::colourToString (0x0000ABCD), "abcd");

    bool flag = true;
    // "2" is not 1, so the flag is cleared and a sixth problem is counted.
    EXPECT_TRUE (SwXml::readBool (*xml, "flag", flag));
    EXPECT_FALSE (flag) << "only 1 sets a flag";
    EXPECT_EQ (report.getNumProblems(), 6);

    // Tags also match in any case, and findChild returns the first match in order, so "B" with n=1
    // wins over "b".
    EXPECT_TRUE (SwXml::hasTag (*xml, "e"));
    auto parent = parseXml (R"(<p><a/><B n="1"/><b n="2"/></p>)");
    ASSERT_NE (SwXml::findChild (*parent, "b"), nullptr);
    EXPECT_EQ (SwXml::findChild (*parent, "b")->getStringAttribute ("n"), "1");
    EXPECT_EQ (SwXml::findChild (*parent, "c"), nullptr);
}

TEST (XmlRoundTrip, EveryActionClassSurvivesWriteThenRead)
{
    ScopedDocumentVersion version (2);

    struct Case
    {
        const char* tag;
        bool footswitch;
        // make builds the action with non-default values; ownNames lists the class's attributes in
        // written order, after commonNames.
        std::function<SwAction*()> make;
        const char* ownNames;
    };
    // The tags "cc" and "sysex" appear twice, and the footswitch flag alone decides whether the
    // fixed or the continuous class is read.
    const Case cases[] = {
        { "goto", true, [] { auto* a = new SwaGoTo(); a->patchNumber = 65533; return a; }, "patch" },
        { "mute", true, [] { auto* a = new SwaMute(); a->patchNumber = 3; a->pedal = 12; a->switchValue = 0; return a; }, "patch,pedal,switch" },
        { "wait", true, [] { auto* a = new SwaWait(); a->stage = 0; a->delay = 1500; return a; }, "stage,delay" },
        { "pc", true, [] { auto* a = new SwamProgramChange(); a->targetName = "Mobius"; a->stage = 0; a->program = 7; return a; }, "target,stage,program" },
        { "cc", true, [] { auto* a = new SwamCCFixed(); a->targetName = "t"; a->controller = 64; a->stage = 0; a->value = 127; return a; }, "target,controller,stage,value" },
        { "note", true, [] { auto* a = new SwamNote(); a->targetName = "t"; a->noteNumber = 61; a->velocity = 3; return a; }, "target,number,velocity" },
        { "sysex", true, [] { auto* a = new SwamSysExFixed(); a->targetName = "t"; a->holder.setSequence ("41 $ 10 ="); a->stage = 0; return a; }, "target,sequence,stage" },
        { "aso", true, [] { auto* a = new SwamAllSoundOff(); a->targetName = "t"; a->stage = 0; return a; }, "target,stage" },
        { "rac", true, [] { auto* a = new SwamResetControllers(); a->targetName = "t"; a->stage = 0; return a; }, "target,stage" },
        { "ano", true, [] { auto* a = new SwamAllNotesOff(); a->targetName = "t"; a->stage = 0; return a; }, "target,stage" },
        { "cc", false, [] { auto* a = new SwamCCContinuos(); a->targetName = "t"; a->controller = 11; a->minValue = 90; a->maxValue = 5; return a; }, "target,controller,min_value,max_value" },
        { "sysex", false, [] {
             auto* a = new SwamSysExContinuos();
             a->targetName = "t";
             // Set before the sequence, because "*" only parses with a datum size of 1 or 2.
             a->setDatumSize (2);
             a->holder.setSequence ("41 * $ 7f =");
             a->setMaxValue (9000);
             a->setMinValue (300);
             return a;
         }, "target,sequence,datum_size,min_value,max_value" },
        { "chp", false, [] { auto* a = new SwamChannelPressure(); a->targetName = "t"; a->minValue = 1; a->maxValue = 126; return a; }, "target,min_value,max_value" },
    };

    for (const auto& c : cases)
    {
        std::unique_ptr<SwAction> original (c.make());
        // A line break, quotes, an ampersand, angle brackets and a non-ASCII character must all be
        // escaped on writing and restored on reading.
        original->comment = juce::String ("line one\nline \"two\" & <three> ^`") + juce::String::fromUTF8 ("\xc3\xa9");
        // Conditions 2 and 10 are set, and condition 1 is left unset so that it must read back as
        // -1.
        original->setFootswitchCondition (2, 1);
        original->setFootswitchCondition (10, 0);

        const auto written = writeAction (*original);
        ASSERT_NE (written, nullptr) << c.tag;
        EXPECT_EQ (written->getTagName(), c.tag);
        EXPECT_EQ (attributeNames (*written, 0), commonNames + "," + c.ownNames) << c.tag;

        // Through the text of a document, so that escaping is exercised as well.
        auto reparsed = parseXml (written->toString());
        ASSERT_NE (reparsed, nullptr);
        auto state = readThroughState (*reparsed, c.footswitch);
        ASSERT_EQ (state->actions.size(), 1u) << c.tag;

        auto* copy = state->actions[0];
        // typeid of a reference to a polymorphic object gives its dynamic class, so the copy must
        // be the same class and not just some action.
        const auto& copyType = typeid (*copy);
        const SwAction& originalAction = *original;
        const auto& originalType = typeid (originalAction);
        EXPECT_EQ (copyType, originalType) << c.tag;
        EXPECT_EQ (copy->typeName, original->typeName);
        EXPECT_EQ (copy->comment, original->comment) << c.tag;
        EXPECT_EQ (copy->getFootswitchCondition (2), 1);
        EXPECT_EQ (copy->getFootswitchCondition (10), 0);
        EXPECT_EQ (copy->getFootswitchCondition (1), -1);
        // Writing the copy gives the same text, so every attribute survived the round trip.
        EXPECT_EQ (textOf (*writeAction (*copy)), textOf (*written)) << c.tag;

        std::unique_ptr<SwAction> clone (original->clone());
        EXPECT_EQ (textOf (*writeAction (*clone)), textOf (*written)) << c.tag << ": a clone is a full copy";
    }
}

TEST (XmlRoundTrip, TagsAndNamesInAnyCaseAndForeignTagsSkipped)
{
    ScopedDocumentVersion version (2);
    // Upper- and mixed-case tags and attribute names are read. <chp/> is not a footswitch tag and
    // <unknown/> is no tag at all; both are skipped without failing the read.
    auto xml = parseXml (R"(<STATE LABEL="x" Color="FF0000FF">)"
                         R"(<PC COMMENT="" FS_COND__1="-1" fs_cond__2="-1" fs_cond__3="-1" fs_cond__4="-1" fs_cond__5="-1" fs_cond__6="-1" fs_cond__7="-1" fs_cond__8="-1" fs_cond__9="-1" FS_COND_10="-1" Target="t" Stage="1" Program="9"/>)"
                         R"(<chp/><unknown/><GoTo)" + v2Conditions + R"( patch="1"/></STATE>)");
    SwControlState state;
    ASSERT_TRUE (state.readXml (true, *xml, 0));
    EXPECT_EQ (state.label, "x");
    EXPECT_EQ (state.colour, 0xFF0000FFu);
    // Only pc and GoTo are read, in document order.
    ASSERT_EQ (state.actions.size(), 2u);
    auto* pc = dynamic_cast<SwamProgramChange*> (state.actions[0]);
    ASSERT_NE (pc, nullptr);
    EXPECT_EQ (pc->program, 9);
    EXPECT_NE (dynamic_cast<SwaGoTo*> (state.actions[1]), nullptr);

    // Pedal tags pick the pedal classes.
    auto pedal = parseXml (R"(<state label="" color="ffffffff"><cc)" + v2Conditions + R"( target="t" controller="1" min_value="0" max_value="127"/><pc/></state>)");
    SwControlState pedalState;
    ASSERT_TRUE (pedalState.readXml (false, *pedal, 0));
    ASSERT_EQ (pedalState.actions.size(), 1u);
    EXPECT_NE (dynamic_cast<SwamCCContinuos*> (pedalState.actions[0]), nullptr);
}

TEST (XmlRoundTrip, RequiredAttributesOfActions)
{
    ScopedDocumentVersion version (2);
    struct Case
    {
        const char* tag;
        bool footswitch;
        const char* attributes;
    };
    // Complete version-2 attribute sets for these classes. Removing any single attribute, whether
    // the comment, a condition or one of the class's own, must make the state's read fail.
    const Case complete[] = {
        { "goto", true, R"( patch="1")" },
        { "mute", true, R"( patch="1" pedal="11" switch="1")" },
        { "wait", true, R"( stage="1" delay="10")" },
        { "pc", true, R"( target="t" stage="1" program="1")" },
        { "cc", true, R"( target="t" controller="1" stage="1" value="1")" },
        { "note", true, R"( target="t" number="1" velocity="1")" },
        { "aso", true, R"( target="t" stage="1")" },
        { "chp", false, R"( target="t" min_value="0" max_value="1")" },
        { "cc", false, R"( target="t" controller="1" min_value="0" max_value="1")" },
    };

    for (const auto& c : complete)
    {
        auto full = parseXml ("<" + juce::String (c.tag) + v2Conditions + c.attributes + "/>");
        for (int i = 0; i < full->getNumAttributes(); ++i)
        {
            // A copy of the full element with one attribute removed.
            juce::XmlElement partial (*full);
            const auto name = full->getAttributeName (i);
            partial.removeAttribute (name);

            juce::XmlElement stateElement ("state");
            stateElement.setAttribute ("label", "");
            stateElement.setAttribute ("color", "ffffffff");
            stateElement.addChildElement (new juce::XmlElement (partial));
            SwControlState state;
            EXPECT_FALSE (state.readXml (c.footswitch, stateElement, 0)) << c.tag << " without " << name;
        }
        // The full element must still read, so each failure above comes only from the removed
        // attribute.
        readThroughState (*full, c.footswitch);
    }
}

TEST (XmlRoundTrip, ConditionsOfVersionOneDocumentsReadAsStateZero)
{
    // A version-1 element with only condition 3 present.
    auto element = parseXml (R"(<wait comment="" fs_cond__3="-1" stage="1" delay="5"/>)");
    {
        ScopedDocumentVersion version (1);
        SwaWait wait;
        ASSERT_TRUE (wait.readXml (*element, 0));
        // Under version 1 the missing conditions read as 0, not -1.
        EXPECT_EQ (wait.getFootswitchCondition (1), 0);
        EXPECT_EQ (wait.getFootswitchCondition (3), -1) << "a condition present is read";
        EXPECT_EQ (wait.getFootswitchCondition (10), 0);
    }
    {
        ScopedDocumentVersion version (2);
        SwaWait wait;
        // Version 2 requires every condition, so the same element is refused.
        EXPECT_FALSE (wait.readXml (*element, 0));
    }
}

TEST (XmlRoundTrip, AWaitReadFromAFileWaitsAtMostTheLimit)
{
    ScopedDocumentVersion version (2);

    // The two texts are expected to read differently: 9999 is capped at maxDelay, while 60000
    // reads as 0.
    for (const auto& [text, delay] : std::initializer_list<std::pair<const char*, int>> { { "9999", SwaWait::maxDelay }, { "60000", 0 } })
    {
        auto element = parseXml ("<wait" + v2Conditions + " stage=\"1\" delay=\"" + text + "\"/>");
        SwaWait wait;
        ASSERT_TRUE (wait.readXml (*element, 0));
        EXPECT_EQ (wait.delay, delay) << text;
    }
}

TEST (XmlRoundTrip, PatchesControlsAndStatesSurviveWriteThenRead)
{
    EngineRig rig;
    ScopedDocumentVersion version (2);
    // addPatch appends after the rig's patch 0, so linkedTo is patch 1 and is written as
    // link_patch 1.
    auto* linkedTo = addPatch (*rig.engine, "other");
    auto* target = addControl (*linkedTo, 5, 1);

    SwPatch patch;
    patch.name = "Mobius 1/GT";
    patch.level = 4;
    patch.colour = 0xFF15161D;
    patch.comment = "two\r\nlines";
    // Controls are added with ids 3, 11 and 7, but the children come out in id order 3, 7, 11, as
    // the child indices below show.
    auto* footswitch = addControl (patch, 3, 2);
    footswitch->label1 = "Undo";
    footswitch->label2 = "mobius";
    footswitch->colour = 0xFFFFFF00;
    footswitch->initState = 1;
    footswitch->stateAffectsActions = true;
    footswitch->getOwnStates()[1]->colour = 0xFF0000FF;
    auto* pc = new SwamProgramChange();
    pc->targetName = "Mobius";
    pc->program = 7;
    footswitch->getOwnStates()[0]->actions.push_back (pc);
    auto* pedal = addControl (patch, 11, 1);
    pedal->initValue = 64;
    auto* link = new SwControlCfg();
    linkTo (*link, linkedTo, target);
    patch.addControl (7, link);

    std::unique_ptr<juce::XmlElement> written (patch.createXml());
    EXPECT_EQ (attributeNames (*written, 0), "name,level,color,comment");
    auto* item = written->getChildElement (0);
    // Item attributes are written in a fixed order, with the colour as lowercase hex.
    EXPECT_EQ (attributeNames (*item, 0), "id,label1,label2,color,init_state,init_value,linked,link_patch,link_control,state_affects_actions");
    EXPECT_EQ (item->getStringAttribute ("color"), "ffffff00");
    auto* linkItem = written->getChildElement (1);
    EXPECT_EQ (linkItem->getIntAttribute ("id"), 7);
    EXPECT_EQ (linkItem->getIntAttribute ("link_patch"), 1);
    EXPECT_EQ (linkItem->getIntAttribute ("link_control"), 5);
    EXPECT_EQ (linkItem->getNumChildElements(), 0) << "a link is written without states";
    // Child 2 is control 11, which has no link, so link_control is written as -1.
    EXPECT_EQ (written->getChildElement (2)->getIntAttribute ("link_control"), -1) << "unlinked: -1";

    auto reparsed = parseXml (written->toString());
    SwPatch copy;
    // Read at offset 0, so the link keeps patch 1 and control 5 and resolves against the engine's
    // patches.
    ASSERT_TRUE (copy.readXml (*reparsed, 0));
    EXPECT_EQ (copy.comment, "two\r\nlines");
    EXPECT_EQ (copy.getControl (3)->getNumStates(), 2);
    EXPECT_TRUE (copy.getControl (3)->stateAffectsActions);
    EXPECT_EQ (copy.getControl (11)->initValue, 64);
    EXPECT_TRUE (copy.getControl (7)->resolveLink());
    EXPECT_EQ (copy.getControl (7)->getEffectiveControl(), target);

    std::unique_ptr<juce::XmlElement> again (copy.createXml());
    // Reading and then writing again gives text identical to the first write.
    EXPECT_EQ (textOf (*again), textOf (*written));

    EXPECT_EQ (rig.engine->patchColours.count (0xFF15161D), 1u) << "colours read enter their sets";
    EXPECT_EQ (rig.engine->controlColours.count (0xFFFFFF00), 1u);
    EXPECT_EQ (rig.engine->stateColours.count (0xFF0000FF), 1u);

    // A target is written with name, output and channel, and a read without any one of them fails.
    SwTarget original ("Mobius", "Driver IAC Bus 1", 3);
    std::unique_ptr<juce::XmlElement> targetXml (original.createXml());
    EXPECT_EQ (textOf (*targetXml), R"(<target name="Mobius" output="Driver IAC Bus 1" channel="3"/>)");
    SwTarget readBack ("x", "", 1);
    ASSERT_TRUE (readBack.readXml (*targetXml));
    EXPECT_EQ (readBack.name, "Mobius");
    EXPECT_EQ (readBack.output, "Driver IAC Bus 1");
    EXPECT_EQ (readBack.channel, 3);
    for (const char* missing : { "name", "output", "channel" })
    {
        juce::XmlElement partial (*targetXml);
        partial.removeAttribute (missing);
        EXPECT_FALSE (readBack.readXml (partial)) << missing;
    }
}

TEST (XmlRoundTrip, ReferencesFollowTheMergeOffsetExceptPseudoNumbers)
{
    EngineRig rig;
    ScopedDocumentVersion version (2);
    // p1..p7 become patches 1..7 after the rig's patch 0; control 4 sits on patch 5 and control 12
    // on patch 6.
    for (int i = 1; i < 8; ++i)
        addPatch (*rig.engine, "p" + juce::String (i));
    addControl (*rig.engine->getPatch (5), 4, 1);
    addControl (*rig.engine->getPatch (6), 12, 1);

    auto goToTwo = parseXml ("<goto" + v2Conditions + R"( patch="2"/>)");
    auto goToUp = parseXml ("<goto" + v2Conditions + R"( patch="65535"/>)");
    auto goToNext = parseXml ("<goto" + v2Conditions + R"( patch="65531"/>)");
    auto mute = parseXml ("<mute" + v2Conditions + R"( patch="2" pedal="12" switch="1"/>)");

    SwaGoTo a, b, c;
    // With offset 4, patch 2 becomes 6, while the pseudo numbers 65535 and 65531 are not shifted.
    ASSERT_TRUE (a.readXml (*goToTwo, 4));
    ASSERT_TRUE (b.readXml (*goToUp, 4));
    ASSERT_TRUE (c.readXml (*goToNext, 4));
    EXPECT_EQ (a.getPatchNumber(), 6);
    EXPECT_EQ (b.getPatchNumber(), 65535);
    EXPECT_EQ (c.getPatchNumber(), 65531);
    EXPECT_TRUE (a.resolveLinks());
    EXPECT_EQ (a.patch, rig.engine->getPatch (6));
    // 65535 resolves successfully, but to no patch.
    EXPECT_TRUE (b.resolveLinks());
    EXPECT_EQ (b.patch, nullptr);

    SwaMute m;
    // The mute's patch 2 plus 4 is patch 6, whose control 12 becomes the pedal control.
    ASSERT_TRUE (m.readXml (*mute, 4));
    EXPECT_TRUE (m.resolveLinks());
    EXPECT_EQ (m.getPedalControl(), rig.engine->getPatch (6)->getControl (12));

    auto items = parseXml (R"(<patch name="n" level="0" color="ffe3e3e3" comment="">)"
                           R"(<item id="1" label1="" label2="" color="ffffffff" init_state="0" init_value="0" linked="1" link_patch="1" link_control="4" state_affects_actions="0"/>)"
                           R"(<item id="2" label1="" label2="" color="ffffffff" init_state="0" init_value="0" linked="1" link_patch="65535" link_control="-1" state_affects_actions="0"/>)"
                           "</patch>");
    SwPatch merged;
    // link_patch 1 plus 4 is patch 5, and its control 4 becomes the effective control.
    ASSERT_TRUE (merged.readXml (*items, 4));
    EXPECT_EQ (merged.getControl (1)->linkPatchNumber, 5);
    EXPECT_TRUE (merged.getControl (1)->resolveLink());
    EXPECT_EQ (merged.getControl (1)->getEffectiveControl(), rig.engine->getPatch (5)->getControl (4));
    EXPECT_EQ (merged.getControl (2)->linkPatchNumber, 65535) << "no patch stays no patch";
    // 65535 is neither shifted nor resolvable, and its index stays 65535.
    EXPECT_FALSE (merged.getControl (2)->resolveLink());
    EXPECT_EQ (merged.getControl (2)->getLinkPatchIndex(), 65535);
}

TEST (XmlRoundTrip, UnresolvedReferencesKeepTheirNumbersWhenWrittenAgain)
{
    EngineRig rig;
    ScopedDocumentVersion version (2);

    // The rig has only patch 0, so patch 7 cannot resolve, yet its number is written back
    // unchanged.
    auto goTo = parseXml ("<goto" + v2Conditions + R"( patch="7"/>)");
    SwaGoTo action;
    ASSERT_TRUE (action.readXml (*goTo, 0));
    EXPECT_FALSE (action.resolveLinks());
    EXPECT_EQ (writeAction (action)->getIntAttribute ("patch"), 7);

    auto mute = parseXml ("<mute" + v2Conditions + R"( patch="9" pedal="11" switch="0"/>)");
    SwaMute muteAction;
    ASSERT_TRUE (muteAction.readXml (*mute, 0));
    EXPECT_FALSE (muteAction.resolveLinks());
    EXPECT_EQ (writeAction (muteAction)->getIntAttribute ("patch"), 9);
    muteAction.perform (0); // nothing to mute, nothing happens

    auto items = parseXml (R"(<patch name="n" level="0" color="ffe3e3e3" comment="">)"
                           R"(<item id="1" label1="" label2="" color="ffffffff" init_state="0" init_value="0" linked="1" link_patch="3" link_control="6" state_affects_actions="0"/>)"
                           R"(<item id="2" label1="" label2="" color="ffffffff" init_state="0" init_value="0" linked="1" link_patch="0" link_control="9" state_affects_actions="0"/>)"
                           "</patch>");
    SwPatch patch;
    // Control 1 points to patch 3, which does not exist; control 2 points to patch 0, which has no
    // control 9.
    ASSERT_TRUE (patch.readXml (*items, 0));
    EXPECT_FALSE (patch.getControl (1)->resolveLink()) << "patch 3 does not exist";
    EXPECT_FALSE (patch.getControl (2)->resolveLink()) << "patch 0 has no control 9";

    // Both unresolved links are written back with their original numbers.
    std::unique_ptr<juce::XmlElement> written (patch.createXml());
    EXPECT_EQ (written->getChildElement (0)->getIntAttribute ("link_patch"), 3);
    EXPECT_EQ (written->getChildElement (0)->getIntAttribute ("link_control"), 6);
    EXPECT_EQ (written->getChildElement (1)->getIntAttribute ("link_patch"), 0);
    EXPECT_EQ (written->getChildElement (1)->getIntAttribute ("link_control"), 9);
}

TEST (XmlVersionOne, LabelsConditionsAndTargetsOfOldDocuments)
{
    EngineRig rig;
    ScopedDocumentVersion version (1);
    // Clears the targets so that those created while reading count from #1.
    rig.engine->reset (false, false, true);

    const juce::String oldAction = R"( comment="")";
    // Version-1 form: the item has label and target attributes and no state_affects_actions, and
    // the actions give device and channel instead of a target and have no conditions.
    auto xml = parseXml (R"(<patch name="old" level="0" color="ffe3e3e3" comment="">)"
                         R"(<item id="1" label="first" target="second" color="ffffffff" init_state="0" init_value="0" linked="0" link_patch="0" link_control="-1">)"
                         R"(<state label="" color="ffffffff">)"
                         "<pc" + oldAction + R"( device="A" channel="1" stage="1" program="1"/>)"
                         "<cc" + oldAction + R"( device="B" channel="2" controller="1" stage="1" value="1"/>)"
                         "<note" + oldAction + R"( device="A" channel="1" number="1" velocity="1"/>)"
                         "<sysex" + oldAction + R"( device="B" sequence="41" stage="1"/>)"
                         "<sysex" + oldAction + R"( device="C" sequence="42" stage="1"/>)"
                         "</state></item></patch>");

    SwPatch patch;
    ASSERT_TRUE (patch.readXml (*xml, 0));
    auto* control = patch.getControl (1);
    // Of a version-1 item, "label" becomes label1 and "target" becomes label2.
    EXPECT_EQ (control->label1, "first");
    EXPECT_EQ (control->label2, "second");
    EXPECT_FALSE (control->stateAffectsActions);

    const auto& actions = control->getOwnStates()[0]->actions;
    ASSERT_EQ (actions.size(), 5u);
    EXPECT_EQ (actions[0]->getFootswitchCondition (5), 0) << "missing conditions read as state 0";

    auto nameOf = [&] (int i) { return dynamic_cast<SwaMidi*> (actions[(size_t) i])->targetName; };
    // pc on A/1 creates #1, cc on B/2 creates #2, note on A/1 reuses #1, sysex on B reuses #2, and
    // sysex on C finds no target on C and creates #3.
    EXPECT_EQ (nameOf (0), "target #1");
    EXPECT_EQ (nameOf (1), "target #2");
    EXPECT_EQ (nameOf (2), "target #1");
    EXPECT_EQ (nameOf (3), "target #2") << "a sysex action takes the first target on its device";
    EXPECT_EQ (nameOf (4), "target #3");

    ASSERT_EQ (rig.engine->targets.size(), 3u);
    EXPECT_EQ (rig.engine->targets[0]->output, "A");
    EXPECT_EQ (rig.engine->targets[0]->channel, 1);
    EXPECT_EQ (rig.engine->targets[1]->output, "B");
    EXPECT_EQ (rig.engine->targets[1]->channel, 2);
    EXPECT_EQ (rig.engine->targets[2]->output, "C");
    EXPECT_EQ (rig.engine->targets[2]->channel, 1) << "a sysex target gets channel 1";

    // Version 1 needs the channel, version 2 the target.
    auto noChannel = parseXml ("<pc" + oldAction + R"( device="A" stage="1" program="1"/>)");
    SwamProgramChange pc;
    // Under version 1, a pc without a channel is refused.
    EXPECT_FALSE (pc.readXml (*noChannel, 0));

    // The nested version holds until the end of the test; destruction in reverse order then
    // restores 1 and then the earlier version.
    ScopedDocumentVersion newer (2);
    auto noTarget = parseXml ("<pc" + v2Conditions + R"( device="A" channel="1" stage="1" program="1"/>)");
    // Version 2 ignores device and channel and requires a target.
    EXPECT_FALSE (pc.readXml (*noTarget, 0));
}

TEST (XmlVersionOne, ASysExActionReusesATargetOnItsDevice)
{
    EngineRig rig;
    ScopedDocumentVersion version (1);
    rig.engine->reset (false, false, true);
    // Two targets on X with channels 3 and 4; asking for X/3 again returns #1.
    EXPECT_EQ (rig.engine->findOrCreateTarget ("X", 3), "target #1");
    EXPECT_EQ (rig.engine->findOrCreateTarget ("X", 4), "target #2");
    EXPECT_EQ (rig.engine->findOrCreateTarget ("X", 3), "target #1");

    auto sysex = parseXml (R"(<sysex comment="" device="X" sequence="41" stage="1"/>)");
    SwamSysExFixed action;
    // A sysex without a channel takes the first target on X, #1, and creates none.
    ASSERT_TRUE (action.readXml (*sysex, 0));
    EXPECT_EQ (action.targetName, "target #1");
    EXPECT_EQ (rig.engine->targets.size(), 2u);
}
