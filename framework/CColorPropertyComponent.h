#pragma once

#include "framework/ColorEditorComponent.h"

/** A colour row of a property panel: a swatch with the colour's hexadecimal text, and a
    click on it opens the menu of one colour set. The row does not know what it colours: a
    subclass reads and writes the colour through getColor and setColor. */
class CColorPropertyComponent : public juce::PropertyComponent
{
public:
    static constexpr int rowHeight = 25;

    CColorPropertyComponent (const juce::String& propertyName, CColorsSetOwner* owner, CColourSet* colourSet);
    ~CColorPropertyComponent() override;

    /** Writes the colour (0xAARRGGBB) into whatever the row edits. */
    virtual void setColor (juce::uint32 colour) = 0;

    /** The colour of whatever the row edits. */
    virtual juce::uint32 getColor() = 0;

    /** The swatch shows getColor. */
    void refresh() override;

    ColorEditorComponent& getEditor() const noexcept { return *editor; }

private:
    std::unique_ptr<ColorEditorComponent> editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CColorPropertyComponent)
};
