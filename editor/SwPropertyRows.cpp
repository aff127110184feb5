#include "editor/SwPropertyRows.h"

#include "editor/EditorProperty.h"

namespace
{
/** A row that carries its label and property id and edits nothing yet: it stands in for the
    text, choice and colour rows until they exist, so that the panels show which fields
    they will hold. */
class SwPendingRow : public juce::PropertyComponent,
                     public EditorProperty
{
public:
    SwPendingRow (const juce::String& name, int height, int id)
        : juce::PropertyComponent (name, height), EditorProperty (id)
    {
    }

    void refresh() override {}
};
} // namespace

juce::PropertyComponent* SwPropertyRows::createTextRow (const juce::String& name, int /*maxChars*/,
                                                        const juce::String& /*allowedChars*/,
                                                        int preferredHeight, int propertyId)
{
    return new SwPendingRow (name, preferredHeight == singleLine ? singleLineHeight : preferredHeight, propertyId);
}

juce::PropertyComponent* SwPropertyRows::createChoiceRow (const juce::String& name, int propertyId)
{
    return new SwPendingRow (name, singleLineHeight, propertyId);
}

juce::PropertyComponent* SwPropertyRows::createColourRow (const juce::String& name, int propertyId,
                                                          CColorsSetOwner&, CColourSet&)
{
    return new SwPendingRow (name, singleLineHeight, propertyId);
}
