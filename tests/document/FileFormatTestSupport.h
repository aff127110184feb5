/*
 * Builds version-2 document text for the file-format tests and provides a fixture that fills the
 * engine with a small document. The builders nest from the inside out: gotoXml goes into itemXml,
 * items go into patchXml, and patches go into documentWith, following the reader's layout.
 * engineContent turns the engine into one string that can be compared. A test takes it before a
 * refused load or save and compares it afterwards.
 */
#pragma once

#include "DocumentTestSupport.h"

#include "engine/SwTarget.h"
#include "engine/SwaGoTo.h"
#include "engine/SwaMute.h"
#include "engine/SwamChannelPressure.h"
#include "engine/SwamProgramChange.h"

// What the file format tests share: documents written as a file holds them, and a small
// document that exercises every rule of the layout.

namespace fileformattest
{
using namespace doctest;

/** A document of version 2 with the given patches, as a file would hold it. */
inline juce::String documentWith (const juce::String& patches, const juce::String& current = "0",
                                  const juce::String& targets = "<targets/>")
{
    // Unlike the doctest builders, this one starts with an XML declaration and gives navigation
    // one function, type 1 on control 10. current is passed as text so a test can give any value.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<solewise version=\"2\">"
           "<navigation color=\"ff00ff00\"><function type=\"1\" control=\"10\"/></navigation>"
           + targets + "<patches current=\"" + current + "\">" + patches + "</patches></solewise>";
}

inline juce::String patchXml (const juce::String& name, const juce::String& items = {})
{
    return "<patch name=\"" + name + "\" level=\"0\" color=\"ffe3e3e3\" comment=\"\">" + items + "</patch>";
}

inline juce::String conditions()
{
    juce::String text;
    for (int i = 1; i <= 10; ++i)
        text << " " << SwAction::getConditionAttribute (i) << "=\"-1\"";
    return text;
}

// link defaults to an unlinked control; pass linked, link_patch and link_control to make a link.
inline juce::String itemXml (int id, const juce::String& states, const juce::String& link = "linked=\"0\" link_patch=\"0\" link_control=\"-1\"")
{
    return "<item id=\"" + juce::String (id) + "\" label1=\"\" label2=\"\" color=\"ffffffff\" init_state=\"0\" init_value=\"0\" "
           + link + " state_affects_actions=\"0\">" + states + "</item>";
}

inline juce::String gotoXml (int patch)
{
    return "<state label=\"\" color=\"ffffffff\"><goto comment=\"\"" + conditions() + " patch=\"" + juce::String (patch) + "\"/></state>";
}

/** The navigation, targets, patches and colour sets of the engine, to show that nothing changed. */
inline juce::String engineContent (SwEngine& engine)
{
    juce::String text = SwDocumentFile::createDocumentText();
    // Appends each colour set in hex after the document text, then the history, its position, the
    // saved patch and the number of navigation controls, so a comparison covers those as well.
    for (auto* set : { &engine.patchColours, &engine.controlColours, &engine.stateColours })
    {
        text << "\nset:";
        for (auto colour : *set)
            text << " " << juce::String::toHexString ((juce::int64) colour);
    }
    text << "\nhistory:";
    for (auto entry : engine.history)
        text << " " << (int) entry;
    text << "\nposition " << engine.historyPosition << " saved " << (int) engine.savedPatch
         << " navigation " << (int) engine.navigationPatch.controls.size();
    return text;
}

class FileFormatTest : public DocumentTest
{
protected:
    /** A small document that exercises every rule of the layout. */
    void buildSmallDocument()
    {
        auto& e = engine();
        // A name holding &, < and > checks that attribute values are escaped.
        const auto targetName = juce::String ("Keys & <Pads>");
        e.getTarget (e.addTarget())->name = targetName;
        e.getTarget (0)->output = "Synth";
        e.getTarget (0)->channel = 3;

        auto* intro = e.getPatch (0);
        intro->name = "Intro";
        intro->level = 2;
        // Line breaks, ^, `, a non-ASCII letter and a quote, each written out as a character
        // reference.
        intro->comment = juce::String::fromUTF8 ("a\r\nb^c`d\xc3\xa9\"");

        auto* undo = addControl (*intro, 3);
        undo->label1 = "Undo";
        undo->label2 = "mobius";
        undo->colour = 0xFFFFFF00;
        auto* pc = addAction (*undo, new SwamProgramChange());
        pc->targetName = targetName;
        pc->program = 7;

        auto* volume = addControl (*intro, 11);
        volume->label1 = juce::String::fromUTF8 ("Vol\xc3\xbcme");
        volume->initValue = 100;
        volume->getOwnStates()[0]->label = "Soft";
        volume->getOwnStates()[0]->colour = 0xFF00FF00;
        auto* pressure = addAction (*volume, new SwamChannelPressure());
        pressure->targetName = targetName;
        pressure->minValue = 10;
        pressure->maxValue = 120;

        auto* outro = addPatch (e, "Outro");
        // Control 1 of Outro links to control 3 of patch 0 and is resolved at once, so the
        // document holds a live link.
        auto* link = new SwControlCfg();
        link->linked = true;
        link->linkPatchNumber = 0;
        link->linkControlId = 3;
        ASSERT_TRUE (outro->addControl (1, link));
        ASSERT_TRUE (link->resolveLink());

        auto* goTo = addAction (*addControl (*outro, 2), new SwaGoTo());
        // Footswitch 2 must be in state 1 for the go-to to act; every other condition stays -1.
        goTo->setFootswitchCondition (2, 1);
        goTo->setPatchNumber (0);
    }
};
} // namespace fileformattest
