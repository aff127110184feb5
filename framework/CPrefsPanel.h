#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** One of several named pages below a bar of icon buttons, one button per page. A page exists
    only while it is shown: the subclass makes it when it is chosen, and it is deleted before
    the next one is made, so a page always starts afresh from the model. */
class CPrefsPanel : public juce::Component,
                    public juce::Button::Listener
{
public:
    CPrefsPanel();
    ~CPrefsPanel() override;

    /** The size of every button of the bar. */
    void setButtonSize (int width, int height);
    int getButtonWidth() const { return buttonWidth; }
    int getButtonHeight() const { return buttonHeight; }

    /** Appends a page button with its images (any may be null; they stay the caller's, the
        button keeps copies). The first page added is shown at once. */
    void addPage (const juce::String& pageName,
                  const juce::Drawable* normal, const juce::Drawable* over,
                  const juce::Drawable* down, const juce::Drawable* disabled,
                  const juce::Drawable* normalOn, const juce::Drawable* overOn,
                  const juce::Drawable* downOn, const juce::Drawable* disabledOn);

    /** Replaces the page shown by a new page of that name; nothing when it is shown already. */
    void showPage (const juce::String& pageName);

    /** Enables or disables the button of a page other than the one shown. */
    void setPageEnabled (const juce::String& pageName, bool enabled);

    const juce::String& getCurrentPageName() const { return currentPageName; }
    juce::Component* getCurrentPage() const { return currentPage.get(); }

    /** The button of a page, or null. */
    juce::DrawableButton* getPageButton (const juce::String& pageName) const;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;

protected:
    /** A new component for the page of that name, or null for a name it does not know.
        The panel owns what it returns. */
    virtual juce::Component* createPage (const juce::String& pageName) = 0;

private:
    juce::String currentPageName;
    std::unique_ptr<juce::Component> currentPage;
    juce::OwnedArray<juce::DrawableButton> pageButtons;
    int buttonWidth = 70;
    int buttonHeight = 70;

    /** The radio group of the bar's buttons. */
    static constexpr int pageButtonsGroup = 1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CPrefsPanel)
};
