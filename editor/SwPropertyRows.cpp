/*
 * Creates each property row with new and returns it to the caller, which hands it to a property
 * panel that owns it. The action row factory overrides only the text and choice rows, forwarding
 * both to these same functions, so actions' rows match the editor's. getActionRowFactory returns
 * one function-local static instance that is built on the first call and lives until the program
 * ends, so the reference stays valid while installed.
 */
#include "editor/SwPropertyRows.h"

#include "editor/EPC_Choice.h"
#include "editor/EPC_Color.h"
#include "editor/EPC_Text.h"

namespace
{
/** The engine's row factory, making the rows of this file. */
class ActionRowFactory : public SwPropertyRowFactory
{
public:
    juce::PropertyComponent* createTextRow (const juce::String& name, int maxChars, const juce::String& allowedChars,
                                            int preferredHeight, int propertyId) override
    {
        return SwPropertyRows::createTextRow (name, maxChars, allowedChars, preferredHeight, propertyId);
    }

    juce::PropertyComponent* createChoiceRow (const juce::String& name, int propertyId) override
    {
        return SwPropertyRows::createChoiceRow (name, propertyId);
    }
};
} // namespace

juce::PropertyComponent* SwPropertyRows::createTextRow (const juce::String& name, int maxChars,
                                                        const juce::String& allowedChars, int preferredHeight,
                                                        int propertyId)
{
    return new EPC_Text (name, maxChars, allowedChars, preferredHeight, propertyId);
}

juce::PropertyComponent* SwPropertyRows::createChoiceRow (const juce::String& name, int propertyId)
{
    return new EPC_Choice (name, propertyId);
}

juce::PropertyComponent* SwPropertyRows::createColourRow (const juce::String& name, int propertyId,
                                                          CColorsSetOwner& owner, CColourSet& set)
{
    return new EPC_Color (name, propertyId, owner, set);
}

SwPropertyRowFactory& SwPropertyRows::getActionRowFactory()
{
    // Construction of a function-local static is thread-safe and happens once.
    static ActionRowFactory factory;
    return factory;
}
