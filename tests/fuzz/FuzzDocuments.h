/*
 * Builds document texts for the fuzz targets from string helpers that nest. Actions go inside
 * states, states inside items, items inside patches, and patches with targets inside document,
 * which adds a fixed prolog and navigation block. conditions gives every action ten footswitch
 * condition attributes. smallDocument and performanceDocument are the two starting documents, and
 * each call builds its text again.
 */
#pragma once

#include <juce_core/juce_core.h>

/** Documents the fuzz targets start from, written as a file holds them. */
namespace fuzz
{
// Writes ten condition attributes in order; the name for 10 has one underscore fewer. The numbered
// footswitch gets state and every other gets -1. With the default footswitch 0 no number matches,
// so all ten are -1; conditions (1, 2) writes 2 for the first and -1 for the other nine.
inline juce::String conditions (int footswitch = 0, int state = -1)
{
    juce::String text;

    for (int i = 1; i <= 10; ++i)
        text << (i < 10 ? " fs_cond__" : " fs_cond_") << i << "=\"" << (i == footswitch ? state : -1) << "\"";

    return text;
}

// An empty extra selects the default attributes: an unlinked item with initial state and value 0.
// A non-empty extra replaces them whole, so it must carry all six itself, as linkedItem and two
// items of the performance document do.
inline juce::String item (int id, const juce::String& states, const juce::String& extra = {})
{
    return "<item id=\"" + juce::String (id) + "\" label1=\"L" + juce::String (id) + "\" label2=\"\" color=\"ffffffff\""
           + (extra.isNotEmpty() ? extra : " init_state=\"0\" init_value=\"0\" linked=\"0\" link_patch=\"0\" link_control=\"-1\" state_affects_actions=\"0\"")
           + ">" + states + "</item>";
}

// A linked item has no states of its own; patch and control are written as link_patch and
// link_control with linked set to 1.
inline juce::String linkedItem (int id, int patch, int control)
{
    return item (id, {}, " init_state=\"0\" init_value=\"0\" linked=\"1\" link_patch=\"" + juce::String (patch)
                             + "\" link_control=\"" + juce::String (control) + "\" state_affects_actions=\"0\"");
}

// The colour defaults to opaque white, the same colour item writes.
inline juce::String state (const juce::String& actions, const juce::String& colour = "ffffffff")
{
    return "<state label=\"\" color=\"" + colour + "\">" + actions + "</state>";
}

// Every action carries a comment and the ten conditions; with the default footswitch and
// stateIndex all ten conditions are -1.
inline juce::String action (const juce::String& tag, const juce::String& attributes, int footswitch = 0, int stateIndex = -1)
{
    return "<" + tag + " comment=\"\"" + conditions (footswitch, stateIndex) + " " + attributes + "/>";
}

// The level is written as given; the colour and comment are the same for every patch.
inline juce::String patch (const juce::String& name, int level, const juce::String& items)
{
    return "<patch name=\"" + name + "\" level=\"" + juce::String (level) + "\" color=\"ffe3e3e3\" comment=\"\">" + items + "</patch>";
}

// The prolog, version and navigation functions are fixed; only the targets, the patches and the
// current patch index vary.
inline juce::String document (const juce::String& targets, const juce::String& patches, int current = 0)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<solewise version=\"2\">"
           "<navigation color=\"ff00ff00\">"
           "<function type=\"1\" control=\"10\"/><function type=\"2\" control=\"9\"/><function type=\"3\" control=\"4\"/>"
           "<function type=\"4\" control=\"5\"/><function type=\"5\" control=\"1\"/><function type=\"6\" control=\"2\"/>"
           "</navigation><targets>"
           + targets + "</targets><patches current=\"" + juce::String (current) + "\">" + patches + "</patches></solewise>";
}

/** Two patches: a program change, a go-to between them, a pedal and a link. */
inline juce::String smallDocument()
{
    // Patch One's item 1 has two states, a program change and a go-to patch 1, and its item 11 a
    // controller. Patch Two only links its item 1 to patch 0, control 1.
    const auto pc = action ("pc", "target=\"Synth\" stage=\"1\" program=\"5\"");
    const auto goTo = action ("goto", "patch=\"1\"");
    const auto pedal = action ("cc", "target=\"Synth\" controller=\"7\" min_value=\"0\" max_value=\"127\"");

    return document ("<target name=\"Synth\" output=\"Synth\" channel=\"1\"/>",
                     patch ("One", 0, item (1, state (pc) + state (goTo)) + item (11, state (pedal)))
                         + patch ("Two", 1, linkedItem (1, 0, 1)));
}

/** Every action on footswitches and pedals, links, mutes, conditions, waits, go-tos to
    patches and to every navigation pseudo-target, and twelve patches, so that every bank
    the FCB1010 reports names one. */
inline juce::String performanceDocument()
{
    // Two of the four targets share the Synth output, on channels 1 and 16.
    const juce::String targets = "<target name=\"Synth\" output=\"Synth\" channel=\"1\"/>"
                                 "<target name=\"Keys\" output=\"Synth\" channel=\"16\"/>"
                                 "<target name=\"Pedalboard\" output=\"FCB1010 Out\" channel=\"2\"/>"
                                 "<target name=\"Gone\" output=\"Missing\" channel=\"3\"/>";

    // Item 1 starts in state 1 and lets its state affect actions; item 11 starts with value 64.
    // Item 2's two program changes depend on footswitch 1, one on state 0 and the other on state
    // 2.
    const auto first = patch ("Start", 0,
        item (1, state (action ("pc", "target=\"Synth\" stage=\"1\" program=\"5\"")
                        + action ("cc", "target=\"Keys\" controller=\"7\" stage=\"1\" value=\"100\"")
                        + action ("note", "target=\"Synth\" number=\"60\" velocity=\"100\""))
                     + state (action ("wait", "stage=\"1\" delay=\"9999\"")
                              + action ("aso", "target=\"Synth\" stage=\"1\"")
                              + action ("rac", "target=\"Pedalboard\" stage=\"0\"")
                              + action ("ano", "target=\"Gone\" stage=\"1\"")
                              + action ("goto", "patch=\"1\""))
                     + state (action ("sysex", "target=\"Keys\" sequence=\"41 10 42 12 $ 40 00 7F 00 =\" stage=\"1\"")),
             " init_state=\"1\" init_value=\"0\" linked=\"0\" link_patch=\"0\" link_control=\"-1\" state_affects_actions=\"1\"")
        + item (2, state (action ("mute", "patch=\"0\" pedal=\"11\" switch=\"1\"")
                          + action ("mute", "patch=\"0\" pedal=\"12\" switch=\"0\"")
                          + action ("pc", "target=\"Synth\" stage=\"1\" program=\"9\"", 1, 0)
                          + action ("pc", "target=\"Synth\" stage=\"1\" program=\"10\"", 1, 2))
                       + state (action ("mute", "patch=\"0\" pedal=\"11\" switch=\"0\"")))
        + linkedItem (3, 1, 3)
        + item (4, state (action ("goto", "patch=\"65535\"")))
        + item (5, state (action ("goto", "patch=\"65534\"")))
        + item (6, state (action ("goto", "patch=\"65533\"")))
        + item (7, state (action ("goto", "patch=\"65532\"")))
        + item (8, state (action ("goto", "patch=\"65531\"") + action ("wait", "stage=\"0\" delay=\"20\"")))
        + item (9, state (action ("goto", "patch=\"11\"")))
        + item (10, state (action ("pc", "target=\"Synth\" stage=\"1\" program=\"127\"")))
        + item (11, state (action ("cc", "target=\"Synth\" controller=\"1\" min_value=\"0\" max_value=\"127\"")
                           + action ("sysex", "target=\"Keys\" sequence=\"43 10 * $ 01 =\" datum_size=\"2\" min_value=\"0\" max_value=\"16383\"")
                           + action ("sysex", "target=\"Synth\" sequence=\"7F *\" datum_size=\"1\" min_value=\"127\" max_value=\"0\"")
                           + action ("chp", "target=\"Synth\" min_value=\"10\" max_value=\"120\"")),
                " init_state=\"0\" init_value=\"64\" linked=\"0\" link_patch=\"0\" link_control=\"-1\" state_affects_actions=\"0\"")
        + linkedItem (12, 1, 11));

    // Start's item 12 links to patch 1, control 11, and this patch's item 12 links back to patch
    // 0, control 12, so the links run both ways.
    const auto second = patch ("Second", 1,
        item (1, state (action ("goto", "patch=\"0\"")))
        + item (3, state (action ("pc", "target=\"Keys\" stage=\"1\" program=\"1\""))
                       + state (action ("pc", "target=\"Keys\" stage=\"0\" program=\"2\""))
                       + state (action ("note", "target=\"Keys\" number=\"0\" velocity=\"0\"")))
        + item (11, state (action ("chp", "target=\"Keys\" min_value=\"127\" max_value=\"0\"")))
        + linkedItem (12, 0, 12));

    // The loop makes P2 to P11 at level i % 4. Only i = 3, 6 and 9 get an item, a go-to patch (i +
    // 1) % 12, so P3 goes to 4, P6 to 7 and P9 to 10.
    juce::String others;

    // Patches for the banks, kept small: the document is read again for every input.
    for (int i = 2; i < 12; ++i)
        others << patch ("P" + juce::String (i), i % 4,
                         i % 3 != 0 ? juce::String() : item (1, state (action ("goto", "patch=\"" + juce::String ((i + 1) % 12) + "\""))));

    // P12 mutes pedal 11 of patch 1 and links its item 11 to patch 0, control 11.
    others << patch ("P12", 1, item (2, state (action ("mute", "patch=\"1\" pedal=\"11\" switch=\"1\""))) + linkedItem (11, 0, 11));

    // Patches are written in index order, Start at 0, Second at 1 and P2 to P12 after them, which
    // is the numbering the go-to actions use.
    return document (targets, first + second + others);
}
} // namespace fuzz
