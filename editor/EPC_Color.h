#pragma once

#include "editor/EditorProperty.h"
#include "framework/CColorPropertyComponent.h"

/** A colour row of the editor (property ids 50 to 53): the colour of the selected patch,
    control or state, or of the navigation footswitches, with the library of one of the
    engine's colour sets. */
class EPC_Color : public EditorProperty,
                  public CColorPropertyComponent
{
public:
    EPC_Color (const juce::String& name, int propertyId, CColorsSetOwner& owner, CColourSet& colourSet);
    ~EPC_Color() override;

    /** The colour of the row's object; 0 when it is missing. */
    juce::uint32 getColor() override;

    /** Writes the colour and reports the edit; nothing when the object is missing. */
    void setColor (juce::uint32 colour) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EPC_Color)
};
