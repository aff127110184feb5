#pragma once

#include "engine/SwAction.h"
#include "engine/SwControlCfg.h"
#include "engine/SwControlState.h"
#include "engine/SwPatch.h"

#include <memory>

// The items of the editor's four clipboards: each owns a deep copy of one model object. A copy
// keeps its references (a linked control still links, a go-to still names its patch), so the
// engine's deletions look into the clipboards too; the copies are never part of the document.

struct PATCH_CLIPBOARD_ITEM
{
    explicit PATCH_CLIPBOARD_ITEM (SwPatch* copy) : patch (copy) {}
    std::unique_ptr<SwPatch> patch;
};

struct CONTROL_CLIPBOARD_ITEM
{
    CONTROL_CLIPBOARD_ITEM (SwControlCfg* copy, int id) : control (copy), switchId (id) {}
    std::unique_ptr<SwControlCfg> control;
    /** The id the copied control had (1..12): a paste offers ids of the same kind. */
    int switchId;
};

struct STATE_CLIPBOARD_ITEM
{
    explicit STATE_CLIPBOARD_ITEM (SwControlState* copy) : state (copy) {}
    std::unique_ptr<SwControlState> state;
};

struct ACTION_CLIPBOARD_ITEM
{
    explicit ACTION_CLIPBOARD_ITEM (SwAction* copy) : action (copy) {}
    std::unique_ptr<SwAction> action;
};
