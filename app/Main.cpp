#include <juce_gui_basics/juce_gui_basics.h>

#include "app/SwApplication.h"

START_JUCE_APPLICATION (SwApplication)
