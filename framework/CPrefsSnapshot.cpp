/*
 * Collects preference values in one case-insensitive table under keys of the form "section-name"
 * and reads them back as text, flags or numbers. loadAttribute, loadAttributeAs and setElementText
 * fill the table and set loaded. The getters join the public section with the name they are given,
 * look the key up through find, and return their default for an absent or unusable value.
 */
#include "framework/CPrefsSnapshot.h"

#include "framework/CCheckedNumber.h"
#include "framework/CXmlReader.h"

static const char* const prefsKeySeparator = "-";

void CPrefsSnapshot::loadAttribute (const juce::XmlElement& element, const juce::String& attributeName)
{
    // The tag becomes the section, and the attribute's name is also the name stored.
    loadAttributeAs (element.getTagName(), attributeName, element, attributeName);
}

void CPrefsSnapshot::loadAttributeAs (const juce::String& sectionName, const juce::String& name,
                                      const juce::XmlElement& element, const juce::String& attributeName)
{
    loaded = true;

    // An absent attribute must not read as 0 or "": the getter's default stands for it.
    if (const auto* value = CXmlReader::findAttribute (element, attributeName))
        store (sectionName + prefsKeySeparator + name, *value);
}

void CPrefsSnapshot::setElementText (const juce::XmlElement& element, const juce::String& text)
{
    loaded = true;
    // The name part is empty, so getString with an empty name under that section reads this text.
    store (element.getTagName() + prefsKeySeparator, text);
}

juce::String CPrefsSnapshot::getString (const juce::String& name, const juce::String& defaultValue) const
{
    const auto* value = find (name);
    return value != nullptr ? *value : defaultValue;
}

bool CPrefsSnapshot::getBool (const juce::String& name, bool defaultValue) const
{
    const auto* value = find (name);

    if (value == nullptr)
        return defaultValue;

    int number = 0;
    // The range 1 to 1 accepts only "1": a present "0" or any other text gives false, not the
    // default.
    return CCheckedNumber::parse (*value, 1, 1, number) == CCheckedNumber::Result::ok;
}

int CPrefsSnapshot::getInt (const juce::String& name, int defaultValue, int minimum, int maximum) const
{
    const auto* value = find (name);
    int number = defaultValue;

    // For example, "300" read with minimum 0 and maximum 127 returns the default, not a clamped
    // 127.
    if (value == nullptr || CCheckedNumber::parse (*value, minimum, maximum, number) != CCheckedNumber::Result::ok)
        return defaultValue;

    return number;
}

juce::String CPrefsSnapshot::makeKey (const juce::String& name) const
{
    return section + prefsKeySeparator + name;
}

const juce::String* CPrefsSnapshot::find (const juce::String& name) const
{
    const auto key = makeKey (name);
    const auto& keys = values.getAllKeys();

    // The table ignores case, but a value counts as present only under its exact key.
    const int index = keys.indexOf (key, false);
    return index >= 0 ? &values.getAllValues().getReference (index) : nullptr;
}

void CPrefsSnapshot::store (const juce::String& key, const juce::String& value)
{
    values.set (key, value);
}
