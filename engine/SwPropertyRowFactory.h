#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Makes the property rows that the actions name for the editor. An action says which rows
    it has (label, property id, limits); the editor installs the factory that makes them,
    and the rows know from their id which field they read and write. Without a factory the
    actions have no rows. */
class SwPropertyRowFactory
{
public:
    virtual ~SwPropertyRowFactory() = default;

    /** A text row of at most maxChars characters taken from allowedChars (empty: any); a
        preferred height of singleLine gives one line, any other height a multi-line row. */
    virtual juce::PropertyComponent* createTextRow (const juce::String& name, int maxChars,
                                                    const juce::String& allowedChars, int preferredHeight,
                                                    int propertyId) = 0;

    /** A row that offers a list of values. */
    virtual juce::PropertyComponent* createChoiceRow (const juce::String& name, int propertyId) = 0;

    /** Appends a row made by the installed factory; nothing without one. */
    static void addTextRow (juce::Array<juce::PropertyComponent*>& rows, const juce::String& name, int maxChars,
                            const juce::String& allowedChars, int preferredHeight, int propertyId);
    static void addChoiceRow (juce::Array<juce::PropertyComponent*>& rows, const juce::String& name, int propertyId);

    /** The factory installed, or null. */
    static SwPropertyRowFactory* get();

    /** Installs a factory (not owned); null removes it. */
    static void set (SwPropertyRowFactory* factory);

    static constexpr int singleLine = -1;
    /** The characters of a row that takes a decimal number. */
    static const char* const decimalDigits; // "0123456789"
};
