/*
 * Builds the colour row around one editor child, which holds the row by reference, and refreshes
 * its swatch from whatever colour the subclass reports.
 */
#include "framework/CColorPropertyComponent.h"

CColorPropertyComponent::CColorPropertyComponent (const juce::String& propertyName, CColorsSetOwner* owner,
                                                  CColourSet* colourSet)
    : juce::PropertyComponent (propertyName, rowHeight)
{
    editor = std::make_unique<ColorEditorComponent> (*this, owner, colourSet);
    addAndMakeVisible (editor.get());
}

CColorPropertyComponent::~CColorPropertyComponent()
{
    // Detached here, before the unique_ptr deletes the editor.
    removeChildComponent (editor.get());
}

void CColorPropertyComponent::refresh()
{
    editor->setColour (getColor());
}
