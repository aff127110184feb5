#pragma once

#include <juce_core/juce_core.h>

class SwAction;
class SwControlCfg;
class SwControlState;
class SwPatch;

/** An action that must go with a deleted patch or control. */
struct SwActionDependency
{
    enum Where
    {
        document = 0,
        patchesClipboard = 1,
        controlsClipboard = 2,
        statesClipboard = 3,
        actionsClipboard = 4
    };

    SwAction* action = nullptr;
    int where = document;
    SwPatch* patch = nullptr;
    SwControlCfg* control = nullptr;
    SwControlState* state = nullptr;
    juce::String line;
};
