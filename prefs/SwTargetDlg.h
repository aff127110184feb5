#pragma once

class SwTarget;

/** The small modal dialog in which a target is renamed and given its output device and
    channel. */
class SwTargetDlg
{
public:
    /** Edits the target; true when the user confirmed, the target then changed and the
        document marked changed. */
    static bool edit (SwTarget& target);
};
