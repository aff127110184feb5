#include "prefs/SwTargetDlg.h"

// The dialog comes with the dialog builder; until then a target cannot be edited.
bool SwTargetDlg::edit (SwTarget&) { return false; }
