#pragma once

#include "app/AppTestSupport.h"

#include "editor/SwEditor.h"
#include "prefs/SwPrefsDlg.h"

/** The application started on a preferences file of the test's own, and what shutdown wrote
    into it. */
class PreferencesFile : public apptest::AppTest
{
protected:
    ~PreferencesFile() override
    {
        SwEditor::windowState = {};
        SwPrefsDlg::windowState = {};
    }

    /** Starts with a preferences file of this content (below the XML header). */
    void startWith (const juce::String& content)
    {
        stop(); // which writes the file of the run before
        settingsFolder().createDirectory();
        ASSERT_TRUE (preferencesFile().replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + content));
        start();
    }

    /** Every learnt code, as "fs1=1 ... ep2=135". */
    static juce::String codes()
    {
        juce::StringArray all;
        for (int id = SwPatch::firstFootswitchId; id <= SwPatch::lastPedalId; ++id)
            all.add (SwEngine::getMidiCodeAttribute (id) + "=" + juce::String (SwEngine::getInstance (false)->getMidiCode (id)));
        return all.joinIntoString (" ");
    }

    juce::File damagedFile() const { return settingsFolder().getChildFile ("preferences.xml.bad"); }

    static juce::MemoryBlock bytesOf (const juce::String& text) { return { text.toRawUTF8(), text.getNumBytesAsUTF8() }; }

    /** JUCE compares two empty blocks through a null pointer. */
    static bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
    {
        return a.getSize() == b.getSize() && (a.isEmpty() || a == b);
    }

    juce::String mainWindowStateInFile() const
    {
        const auto root = juce::parseXML (preferencesFile());
        const auto* element = root != nullptr ? root->getChildByName ("main_window") : nullptr;
        return element != nullptr ? element->getStringAttribute ("state") : juce::String ("(none)");
    }

    static juce::String withoutMainWindow (const juce::String& text)
    {
        juce::StringArray lines;
        lines.addTokens (text, "\n", {});
        for (int i = lines.size(); --i >= 0;)
            if (lines[i].contains ("<main_window "))
                lines.remove (i);
        return lines.joinIntoString ("\n");
    }

    /** A new engine's codes: footswitch n plays note n, the pedals send controllers 1 and 7. */
    static constexpr const char* engineDefaults = "fs1=1 fs2=2 fs3=3 fs4=4 fs5=5 fs6=6 fs7=7 fs8=8 fs9=9 fs10=10 ep1=129 ep2=135";
};
