/*
 * Lays out a bar of icon buttons across the top, one per page, and shows the chosen page below it.
 * addPage makes a toggling radio button for each page. A click comes back through buttonClicked,
 * which finds the button now on and hands its name to showPage. showPage drops the current page
 * component and asks createPage for the new one. resized places the buttons left to right at
 * buttonWidth each and gives the rest of the panel to the page.
 */
#include "framework/CPrefsPanel.h"

CPrefsPanel::CPrefsPanel() = default;

CPrefsPanel::~CPrefsPanel()
{
    pageButtons.clear();
    currentPage.reset();
}

void CPrefsPanel::setButtonSize (int width, int height)
{
    buttonWidth = width;
    buttonHeight = height;
    // The new size takes effect at once, without waiting for the panel itself to be resized.
    resized();
}

void CPrefsPanel::addPage (const juce::String& pageName,
                           const juce::Drawable* normal, const juce::Drawable* over,
                           const juce::Drawable* down, const juce::Drawable* disabled,
                           const juce::Drawable* normalOn, const juce::Drawable* overOn,
                           const juce::Drawable* downOn, const juce::Drawable* disabledOn)
{
    auto* button = pageButtons.add (new juce::DrawableButton (pageName, juce::DrawableButton::ImageAboveTextLabel));
    button->setImages (normal, over, down, disabled, normalOn, overOn, downOn, disabledOn);
    // Sharing one radio group means that turning a button on turns the one that was on off.
    button->setRadioGroupId (pageButtonsGroup, juce::sendNotification);
    button->addListener (this);
    // A click only turns a button on; the radio group turns the previous one off, and each change
    // reaches buttonClicked.
    button->setClickingTogglesState (true);
    button->setWantsKeyboardFocus (false);

    addAndMakeVisible (button);
    resized();

    // Only the first call finds no page name set, so only the first page added is shown here.
    if (currentPageName.isEmpty())
        showPage (pageName);
}

void CPrefsPanel::showPage (const juce::String& pageName)
{
    // Clicking the shown page's button again therefore keeps the page as it is instead of
    // rebuilding it.
    if (pageName == currentPageName)
        return;

    currentPageName = pageName;

    // The old page goes before the new one is made: pages edit the model directly.
    currentPage.reset();
    currentPage.reset (createPage (pageName));

    if (currentPage != nullptr)
    {
        addAndMakeVisible (currentPage.get());
        currentPage->toBack();
        resized();
    }

    if (auto* button = getPageButton (pageName))
    {
        button->setToggleState (true, juce::dontSendNotification);
    }
    else
    {
        // No button stands for this page: none may stay on for the page that went.
        for (auto* other : pageButtons)
            other->setToggleState (false, juce::dontSendNotification);
    }
}

void CPrefsPanel::setPageEnabled (const juce::String& pageName, bool enabled)
{
    // The shown page's button is never changed here, so the page on screen cannot lose its button.
    if (pageName == currentPageName)
        return;

    if (auto* button = getPageButton (pageName))
        button->setEnabled (enabled);
}

juce::DrawableButton* CPrefsPanel::getPageButton (const juce::String& pageName) const
{
    for (auto* button : pageButtons)
        if (button->getName() == pageName)
            return button;

    return nullptr;
}

void CPrefsPanel::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xFF808080));
    g.fillRect (0, 0, getWidth(), buttonHeight);
}

void CPrefsPanel::resized()
{
    // For example, with buttonWidth 70 the third button (i = 2) starts at x 140.
    for (int i = 0; i < pageButtons.size(); ++i)
        pageButtons[i]->setBounds (i * buttonWidth, 0, buttonWidth, buttonHeight);

    // A panel 50 high under 70-high buttons gives the page height 0 rather than -20.
    if (currentPage != nullptr)
        currentPage->setBounds (0, buttonHeight, getWidth(), std::max (0, getHeight() - buttonHeight));
}

void CPrefsPanel::buttonClicked (juce::Button*)
{
    // While the radio group switches the old button off, no button is on yet.
    for (auto* button : pageButtons)
    {
        // The first button found on decides the page; when none is on, nothing changes.
        if (button->getToggleState())
        {
            showPage (button->getName());
            return;
        }
    }
}
