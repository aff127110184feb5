#pragma once

/** The common base of the editor's property rows: the id of the field a row edits.
    A row derives from it and from a juce::PropertyComponent; the look-and-feel finds the id
    through a cross-cast from the PropertyComponent. Rows are deleted through their
    PropertyComponent, never through this base. */
class EditorProperty
{
public:
    explicit EditorProperty (int id) : propertyId (id) {}

    /** The property ids: 1 to 10 text rows, 11 to 49 choice rows, 50 to 53 colour rows. */
    enum Id
    {
        patchName = 1,
        patchComment = 2,
        controlLabel1 = 3,
        controlLabel2 = 4,
        stateLabel = 5,
        actionComment = 6,
        sysExSequence = 7,
        sysExMinValue = 8,
        sysExMaxValue = 9,
        waitDelay = 10,

        patchLevel = 11,
        initialState = 12,
        initialValue = 13,
        isAlias = 14,
        linkPatch = 15,
        linkControl = 16,
        actionsSeeState = 17,
        performWhen = 18,
        goToPatch = 19,
        mutePatch = 20,
        mutePedal = 21,
        muteSwitch = 22,
        targetName = 23,
        sysExDatumSize = 24,
        program = 25,
        controllerValue = 26,
        controllerMinValue = 27,
        controllerMaxValue = 28,
        controller = 29,
        noteVelocity = 30,
        noteNumber = 31,
        pressureMinValue = 32,
        pressureMaxValue = 33,
        firstCondition = 34, // footswitch 1; footswitch N is firstCondition + N - 1
        lastCondition = 43,
        navigationActivation = 44,
        navigationGoUp = 45,
        navigationBack = 46,
        navigationForward = 47,
        navigationNext = 48,
        navigationPrevious = 49,

        patchColour = 50,
        controlColour = 51,
        stateColour = 52,
        navigationColour = 53
    };

    /** 1 to 53, one per editable field. */
    const int propertyId;

protected:
    ~EditorProperty() = default;
};
