/*
 * Builds version-2 document text from the inside out: action() elements go into state(), states
 * into item(), items into patch(), and patches into document(). Each call returns one complete
 * element. Every element carries all the attributes a version-2 reader requires, with defaults
 * that a test overrides by passing its own attribute text.
 */
#pragma once

#include "engine/SwAction.h"

#include <juce_core/juce_core.h>

/** Documents written out as text, piece by piece, for the tests that load them: every
    attribute a version-2 reader requires, with the values given. */
namespace doctest
{
// Gives ten condition attributes, one for each footswitch from 1 to 10, each set to -1.
inline juce::String conditionAttributes()
{
    juce::String text;
    for (int i = 1; i <= 10; ++i)
        text << " " << SwAction::getConditionAttribute (i) << "=\"-1\"";
    return text;
}

inline juce::String action (const juce::String& tag, const juce::String& attributes)
{
    return "<" + tag + " comment=\"\"" + conditionAttributes() + " " + attributes + "/>";
}

inline juce::String state (const juce::String& actions = {})
{
    return "<state label=\"\" color=\"ffffffff\">" + actions + "</state>";
}

inline juce::String item (int id, const juce::String& states, const juce::String& initial = "init_state=\"0\" init_value=\"0\"",
                          const juce::String& link = "linked=\"0\" link_patch=\"0\" link_control=\"-1\"")
{
    return "<item id=\"" + juce::String (id) + "\" label1=\"\" label2=\"\" color=\"ffffffff\" " + initial + " " + link
           + " state_affects_actions=\"0\">" + states + "</item>";
}

inline juce::String patch (const juce::String& name, const juce::String& items = {})
{
    return "<patch name=\"" + name + "\" level=\"0\" color=\"ffe3e3e3\" comment=\"\">" + items + "</patch>";
}

// The document declares exactly one target, named t, on output Synth channel 1, for any action
// that names t.
inline juce::String document (const juce::String& patches, int current = 0,
                              const juce::String& navigation = "<navigation color=\"ff00ff00\"/>")
{
    return "<solewise version=\"2\">" + navigation + "<targets><target name=\"t\" output=\"Synth\" channel=\"1\"/></targets>"
           + "<patches current=\"" + juce::String (current) + "\">" + patches + "</patches></solewise>";
}
} // namespace doctest
