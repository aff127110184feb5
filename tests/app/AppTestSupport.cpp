/*
 * Builds XML text for app tests: a document wrapping patches, patches wrapping controls, and
 * controls holding go-to, program-change or controller actions. writeDocument joins one empty
 * patch per name into documentXml and stores the result with writeFile below the test's folder.
 */
#include "app/AppTestSupport.h"

#include "engine/SwAction.h"

namespace apptest
{
juce::File AppTest::writeDocument (const juce::String& name, const juce::StringArray& names)
{
    juce::String patches;
    for (auto& patchName : names)
        patches << patchXml (patchName);

    return writeFile (name, documentXml (patches));
}

juce::File AppTest::writeFile (const juce::String& name, const juce::String& text)
{
    // Relative to the test root; creating the parent allows names with subfolders.
    auto result = file (name);
    result.getParentDirectory().createDirectory();
    // A failed write fails the test but still returns the file.
    EXPECT_TRUE (result.replaceWithText (text));
    return result;
}

juce::String documentXml (const juce::String& patches)
{
    // The document is always version 2, with one target "Synth" on channel 1 and patch 0 current.
    return "<solewise version=\"2\"><navigation color=\"ff00ff00\"/>"
           "<targets><target name=\"Synth\" output=\"Synth\" channel=\"1\"/></targets>"
           "<patches current=\"0\">" + patches + "</patches></solewise>";
}

juce::String patchXml (const juce::String& name, const juce::String& items)
{
    // Names and items are pasted in as they are, so they must be plain text without XML special
    // characters.
    return "<patch name=\"" + name + "\" level=\"0\" color=\"ffe3e3e3\" comment=\"\">" + items + "</patch>";
}

juce::String footswitchXml (int id, const juce::String& action)
{
    // A footswitch has an empty first label.
    return controlXml (id, {}, action);
}

juce::String controlXml (int id, const juce::String& label1, const juce::String& action, int initValue)
{
    return "<item id=\"" + juce::String (id) + "\" label1=\"" + label1 + "\" label2=\"\" color=\"ffffffff\" init_state=\"0\" "
           "init_value=\"" + juce::String (initValue) + "\" linked=\"0\" link_patch=\"0\" link_control=\"-1\" "
           "state_affects_actions=\"0\"><state label=\"\" color=\"ffffffff\">" + action + "</state></item>";
}

// Sets one attribute to -1 for each condition numbered 1 to SwAction::numConditions.
static juce::String actionBase()
{
    juce::String text = "comment=\"\"";
    for (int i = 1; i <= SwAction::numConditions; ++i)
        text << " " << SwAction::getConditionAttribute (i) << "=\"-1\"";
    return text;
}

juce::String goToXml (int patch)
{
    return "<goto " + actionBase() + " patch=\"" + juce::String (patch) + "\"/>";
}

juce::String programChangeXml (const juce::String& target, int program)
{
    // The program change is sent at stage 1.
    return "<pc " + actionBase() + " target=\"" + target + "\" stage=\"1\" program=\"" + juce::String (program) + "\"/>";
}

juce::String controllerXml (const juce::String& target, int controller)
{
    // The controller spans the full range 0 to 127.
    return "<cc " + actionBase() + " target=\"" + target + "\" controller=\"" + juce::String (controller)
           + "\" min_value=\"0\" max_value=\"127\"/>";
}
} // namespace apptest
