#pragma once

#include "engine/SwPropertyRowFactory.h"
#include "framework/CColorsSetOwner.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Makes the editor's property rows: the one place that names the row classes. The editor's
    patch, control and state panels and the navigation page ask here for each row, with its
    label, property id and limits; the row knows from its id which field it reads and
    writes. The caller hands the row to a juce::PropertyPanel, which owns it.

    The actions name their rows to the engine's row factory: the editor installs the factory
    that makes them here while it exists. */
class SwPropertyRows
{
public:
    /** A text row; a preferred height of singleLine gives one line of 25 pixels, any other
        height a multi-line row of that height. */
    static juce::PropertyComponent* createTextRow (const juce::String& name, int maxChars,
                                                   const juce::String& allowedChars, int preferredHeight,
                                                   int propertyId);

    /** A row that offers a list of values. */
    static juce::PropertyComponent* createChoiceRow (const juce::String& name, int propertyId);

    /** A colour row with the colour library of the set. */
    static juce::PropertyComponent* createColourRow (const juce::String& name, int propertyId,
                                                     CColorsSetOwner& owner, CColourSet& set);

    /** The factory through which the actions' rows are made here. */
    static SwPropertyRowFactory& getActionRowFactory();

    static constexpr int singleLine = SwPropertyRowFactory::singleLine;
    static constexpr int singleLineHeight = 25;
};
