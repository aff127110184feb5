/*
 * Checks that the engine's document text and compressed file data equal what JUCE produces when it
 * lays out the whole tree at once from the engine's navigation, targets and patches writers. The
 * documents range from empty to one larger than zlib's buffers. addVariedPatches fills patches
 * with every action kind, escaped text, links, empty items and attributes long enough to wrap, so
 * the comparison reaches each writer. A last test checks that SwXml spells integers and colours
 * exactly as juce::String does.
 */
#include "DocumentTestSupport.h"

#include "engine/SwTarget.h"
#include "engine/SwXml.h"
#include "engine/SwaGoTo.h"
#include "engine/SwaMute.h"
#include "engine/SwaWait.h"
#include "engine/SwamAllNotesOff.h"
#include "engine/SwamCCContinuos.h"
#include "engine/SwamCCFixed.h"
#include "engine/SwamChannelPressure.h"
#include "engine/SwamNote.h"
#include "engine/SwamProgramChange.h"
#include "engine/SwamSysExContinuos.h"
#include "engine/SwamSysExFixed.h"

#include <climits>
#include <functional>

using namespace doctest;

namespace
{
/** The document laid out by JUCE as one tree, made by the engine's element writers. */
juce::String wholeTreeText (const SwEngine& engine)
{
    // Children go in navigation, targets, patches order under a root carrying the version;
    // documentText must produce the same order for the comparison to hold.
    juce::XmlElement root (SwDocumentFile::rootTag);
    root.setAttribute (SwDocumentFile::versionAttribute, SwDocumentFile::currentVersion);
    root.addChildElement (engine.createNavigationXml());
    root.addChildElement (engine.createTargetsXml());
    root.addChildElement (engine.createPatchesXml());
    return root.toString (juce::XmlElement::TextFormat());
}

/** Patches with every kind of element: wrapped attributes, escapes, links, empty items and states. */
void addVariedPatches (SwEngine& engine, int count)
{
    const auto target = engine.getTarget (engine.addTarget());
    // An ampersand, angle brackets and a non-ASCII character force the writer to escape the target
    // name.
    target->name = juce::String::fromUTF8 ("Keys & <Pads> \xc3\xa9");

    // New patches are addressed from this index, because the new document already holds one patch.
    const int first = engine.getNumPatches();

    for (int p = 0; p < count; ++p)
    {
        // Names hold a non-ASCII character and a double quote, followed by " long" repeated p % 9
        // times.
        auto* patch = addPatch (engine, juce::String::fromUTF8 ("Patch \xe2\x99\xaa \"") + juce::String (p)
                                            + juce::String::repeatedString (" long", p % 9));
        patch->comment = p % 2 == 0 ? juce::String ("line\r\nbreak") : juce::String();
        // The uint8 cast wraps, so p = 7 gives 259, stored as 3.
        patch->level = (juce::uint8) (p * 37);
        // The colour repeats p in each byte: p = 3 gives 0x03030303.
        patch->colour = (juce::uint32) p * 0x01010101u;
    }

    for (int p = 0; p < count; ++p)
    {
        auto& patch = *engine.getPatch (first + p);

        for (int id = 1; id <= 12; ++id)
        {
            // Skips ids where (id + p) % 4 == 0 (for p = 0: ids 4, 8 and 12), so each patch leaves
            // a different set of ids empty.
            if ((id + p) % 4 == 0)
                continue;

            // In every patch after the first, control 7 is a link to control 3 of the previous
            // patch rather than a control of its own.
            if (id == 7 && p > 0)
            {
                auto* link = new SwControlCfg();
                link->linked = true;
                link->linkPatchNumber = (juce::uint16) (first + p - 1);
                link->linkControlId = 3;
                EXPECT_TRUE (patch.addControl (id, link));
                continue;
            }

            // The number of states cycles through 1 to 3 with p + id.
            auto* control = addControl (patch, id, 1 + (p + id) % 3);
            control->label1 = juce::String (id * 1000 + p);
            control->initState = (juce::uint8) (p % 3);
            control->initValue = (juce::uint8) (p * 11);

            for (int s = 0; s < control->getNumStates(); ++s)
            {
                control->getOwnStates()[(size_t) s]->label = "S" + juce::String (s);

                // Footswitch ids get one of each fixed-value action per state, and pedal ids get
                // the continuous ones.
                if (SwPatch::isFootswitchId (id))
                {
                    auto* pc = addAction (*control, new SwamProgramChange(), s);
                    pc->targetName = target->name;
                    pc->program = (juce::uint8) (p * 3);
                    pc->comment = "c<>&\"" + juce::String (p);
                    addAction (*control, new SwamCCFixed(), s)->value = (juce::uint8) (p * 13);
                    addAction (*control, new SwamNote(), s)->velocity = (juce::uint8) (200 + p % 50);
                    addAction (*control, new SwaWait(), s)->setDelay (p * 97);
                    auto* goTo = addAction (*control, new SwaGoTo(), s);
                    // Every fourth patch goes to a number from 65531 upward; the others go to a
                    // patch within the added range, e.g. p = 1 with count 5 gives first + 2.
                    goTo->setPatchNumber (p % 4 == 0 ? 65531 + p % 5 : first + (p * 7) % count);
                    goTo->setFootswitchCondition (1 + p % 10, p % 7);
                    auto* mute = addAction (*control, new SwaMute(), s);
                    mute->setPatchNumber (first + (p * 3) % count);
                    mute->pedal = 11 + p % 2;
                    EXPECT_TRUE (addAction (*control, new SwamSysExFixed(), s)->holder.setSequence ("41 10 42 $ 12 7F ="));
                    addAction (*control, new SwamAllNotesOff(), s);
                }
                else
                {
                    auto* cc = addAction (*control, new SwamCCContinuos(), s);
                    cc->controller = (juce::uint8) p;
                    cc->maxValue = 255;
                    addAction (*control, new SwamChannelPressure(), s)->minValue = 3;
                    auto* sysex = addAction (*control, new SwamSysExContinuos(), s);
                    // The datum size alternates between 1 and 2 from patch to patch.
                    EXPECT_TRUE (sysex->holder.setDatumSize (1 + p % 2));
                    EXPECT_TRUE (sysex->holder.setSequence ("41 10 42 12 $ 40 00 * ="));
                    sysex->maxValue = 16383;
                }
            }
        }
    }

    engine.checkLinks (0);
}
} // namespace

//==============================================================================
using DocumentLayoutTest = DocumentTest;

TEST_F (DocumentLayoutTest, TextAndFileAreThoseOfTheWholeTreeLaidOutAtOnce)
{
    struct Case
    {
        const char* name;
        std::function<void (SwEngine&)> build;
        bool sequences; // whether the document holds the sysex sequences of the varied patches
    };

    // The cases grow from no patch at all to a document larger than zlib's buffers.
    const std::vector<Case> cases {
        { "no patch", [] (SwEngine& e) { e.reset (true, true, true); }, false },
        { "one empty patch", [] (SwEngine&) {}, false },
        { "patches whose attributes wrap",
          [] (SwEngine& e) {
              for (int i = 1; i < 6; ++i)
                  addPatch (e, juce::String::repeatedString ("name ", i * 6))->comment = juce::String::repeatedString ("x", i * 20);
          },
          false },
        { "every kind of element", [] (SwEngine& e) { addVariedPatches (e, 5); }, true },
        { "a document larger than zlib's buffers", [] (SwEngine& e) { addVariedPatches (e, 60); }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A reset followed by newDocument leaves one empty untitled patch before each build; the
        // "no patch" case resets again to remove it.
        engine().reset (true, true, true);
        engine().newDocument();
        c.build (engine());

        const auto expected = wholeTreeText (engine());
        EXPECT_EQ (expected, documentText());
        // Both sysex sequences must appear exactly when the varied patches were built.
        EXPECT_EQ (c.sequences, expected.contains ("sequence=\"41 10 42 $ 12 7F =\"") && expected.contains ("sequence=\"41 10 42 12 $ 40 00 * =\""));
        // The file data must equal the expected text deflated at the same level byte for byte, so
        // both the text and the compression settings must agree.
        EXPECT_TRUE (SwDocumentFile::createDocumentData() == deflate (expected, SwDocumentFile::compressionLevel));
    }
}

//==============================================================================
TEST (XmlWriting, NumbersAndColoursAreSpelledAsBefore)
{
    juce::XmlElement element ("e");
    const juce::Identifier name ("n");

    // Values cover both int limits and the edges of the 8-bit and 16-bit ranges, each of which
    // must read exactly as juce::String (int) writes it.
    for (int value : { INT_MIN, -65536, -2, -1, 0, 1, 9, 10, 127, 255, 256, 65534, 65535, 65536, INT_MAX })
    {
        SwXml::setInt (element, name, value);
        EXPECT_EQ (juce::String (value), element.getStringAttribute ("n"));
    }

    for (juce::uint32 colour : { 0u, 1u, 0xFu, 0x10u, 0xABCDEFu, 0x80000000u, 0xFFE3E3E3u, 0xFFFFFFFFu })
    {
        SwXml::setColour (element, name, colour);
        // Colours are written as lowercase hex without padding: 0xF becomes "f" and 0x10 becomes
        // "10", and colourToString must give the same text.
        EXPECT_EQ (juce::String::toHexString ((juce::int64) colour).toLowerCase(), element.getStringAttribute ("n"));
        EXPECT_EQ (element.getStringAttribute ("n"), SwXml::colourToString (colour));
    }
}
