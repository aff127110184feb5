#pragma once

/** The ids of the document's editable fields, one per field: 1 to 10 are edited in text
    rows, 11 to 49 in choice rows, 50 to 53 in colour rows. The actions name their rows by
    these ids, and the editor's rows know from them which field they read and write. */
struct SwPropertyIds
{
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

    static constexpr int firstTextId = patchName;
    static constexpr int lastTextId = waitDelay;
    static constexpr int firstChoiceId = patchLevel;
    static constexpr int lastChoiceId = navigationPrevious;
    static constexpr int firstColourId = patchColour;
    static constexpr int lastColourId = navigationColour;

    /** Whether the id names one of the navigation set-up's rows, which work on the engine
        alone (the preferences' navigation page shows them). */
    static constexpr bool isNavigationId (int id)
    {
        return (id >= navigationActivation && id <= navigationPrevious) || id == navigationColour;
    }
};
