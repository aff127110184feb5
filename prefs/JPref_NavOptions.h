#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The "navigation" page of the preferences: a help text and the rows that set the colour of
    the navigation footswitches and, for each of the six navigation functions, the footswitch
    that serves it. The values belong to the document, so every change marks it changed. */
class JPref_NavOptions : public juce::Component
{
public:
    JPref_NavOptions();
    ~JPref_NavOptions() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** After a row's edit: the rows, the main window's footswitches and the document follow. */
    void refresh();

    /** A footswitch row's edit: the footswitch (1..10, or -1 for none) serves the row's
        function from now on (the activation footswitch with the rearrangement of the others);
        then the page that exists refreshes. */
    static void setNavigationFootswitch (int propertyId, int footswitch);

    /** One row of the page, in the page's order. */
    struct Row
    {
        int propertyId;
        const char* labelPrefix; // the whole label of the colour row
    };

    static constexpr int numRows = 7;
    static const Row rows[numRows];

    /** The navigation function a footswitch row serves; 0 for any other id. */
    static int getFunctionOfRow (int propertyId);

    /** The label of a row: for a footswitch row its prefix, the function's label and ")". */
    static juce::String getRowLabel (int propertyId);

    juce::PropertyPanel& getPropertyPanel() const { return *propertyPanel; }
    juce::TextEditor& getHelpText() const { return *helpText; }

    /** The page while it is shown; null otherwise. */
    static JPref_NavOptions* instance;

    /** The application's help text this page shows. */
    static constexpr int helpTextIndex = 0;

private:
    /** The rows of the table above, made for the panel, which owns them. */
    static juce::Array<juce::PropertyComponent*> createRows();

    std::unique_ptr<juce::PropertyPanel> propertyPanel;
    std::unique_ptr<juce::TextEditor> helpText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JPref_NavOptions)
};
