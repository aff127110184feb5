#pragma once

/** The common base of the editor's property rows: the id of the field a row edits.
    A row derives from it and from a juce::PropertyComponent; the look-and-feel finds the id
    through a cross-cast from the PropertyComponent. Rows are deleted through their
    PropertyComponent, never through this base. */
class EditorProperty
{
public:
    explicit EditorProperty (int id) : propertyId (id) {}

    /** 1 to 53, one per editable field. */
    const int propertyId;

protected:
    ~EditorProperty() = default;
};
