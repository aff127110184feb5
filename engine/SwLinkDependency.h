#pragma once

#include <juce_core/juce_core.h>

class SwControlCfg;
class SwPatch;

/** A linked control that must go with a deleted patch or control. */
struct SwLinkDependency
{
    enum Where
    {
        document = 0,
        patchesClipboard = 1,
        controlsClipboard = 2
    };

    SwControlCfg* control = nullptr;
    int where = document;
    SwPatch* patch = nullptr; // the document's patch, or the patches clipboard's copy
    juce::String line;
};
