#pragma once

#include <juce_core/juce_core.h>

/** The values read from the preferences file, kept only while the application starts.
    Each value is stored under its element's tag, a hyphen and its attribute's name
    ("midi_in-device"), or under the tag and a hyphen for an element's text
    ("recent_files-"). The getters read the section that the caller names before a run of
    reads, and fall back to their default for a value the file did not hold. */
class CPrefsSnapshot
{
public:
    /** Stores the element's attribute (found ignoring case) under the tag as the file spells
        it. An attribute the element lacks is not stored, so its getter's default applies. */
    void loadAttribute (const juce::XmlElement& element, const juce::String& attributeName);

    /** The same, under the given section and name. */
    void loadAttributeAs (const juce::String& sectionName, const juce::String& name,
                          const juce::XmlElement& element, const juce::String& attributeName);

    /** Stores a text under the element's tag and a hyphen. */
    void setElementText (const juce::XmlElement& element, const juce::String& text);

    /** The stored text, or the default when the key is absent. The presence test compares
        keys exactly, letter case included. */
    juce::String getString (const juce::String& name, const juce::String& defaultValue) const;

    /** True exactly when the stored text is the whole number 1; the default when absent. */
    bool getBool (const juce::String& name, bool defaultValue) const;

    /** The stored text as a whole number from minimum to maximum, read through the checked
        conversion; the default when absent, when the text is no number, or when the number is
        out of that range. Nothing wraps. */
    int getInt (const juce::String& name, int defaultValue, int minimum, int maximum) const;

    /** True once anything was stored: a preferences file was read. */
    bool loaded = false;

    /** Keys compared ignoring case when storing and fetching. */
    juce::StringPairArray values { true };

    /** The element tag used by the getters. */
    juce::String section;

private:
    juce::String makeKey (const juce::String& name) const;
    const juce::String* find (const juce::String& name) const;
    void store (const juce::String& key, const juce::String& value);
};
