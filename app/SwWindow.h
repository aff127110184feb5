#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The main window. */
class SwWindow : public juce::DocumentWindow
{
public:
    SwWindow();
    ~SwWindow() override;

    void closeButtonPressed() override;

    static constexpr int minimumWidth = 830;
    static constexpr int minimumHeight = 280;
};
