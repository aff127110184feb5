#include "framework/CPrefsSnapshot.h"

#include "framework/CXmlReader.h"

static const char* const prefsKeySeparator = "-";

void CPrefsSnapshot::loadAttribute (const juce::XmlElement& element, const juce::String& attributeName)
{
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
    return value != nullptr ? value->getIntValue() == 1 : defaultValue;
}

int CPrefsSnapshot::getInt (const juce::String& name, int defaultValue) const
{
    const auto* value = find (name);
    return value != nullptr ? value->getIntValue() : defaultValue;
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
