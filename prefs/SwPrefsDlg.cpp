/*
 * Keeps one preferences dialog at a time: the constructor registers itself in a static pointer,
 * getInstance creates it on demand, and the destructor clears that pointer again. The page
 * switcher is built lazily by getPages, which show hands to runModal as the dialog's content, so
 * setPageEnabled has effect only after that. The switcher adds one icon button per pageIcons entry
 * and builds each page from its name through createPage. The window state lives in a static
 * string, so deleting and recreating the dialog does not lose it.
 */
#include "prefs/SwPrefsDlg.h"

#include "engine/SwEngineView.h"
#include "prefs/JPref_FcbBank.h"
#include "prefs/JPref_MidiInput.h"
#include "prefs/JPref_NavOptions.h"
#include "prefs/JPref_Targets.h"
#include "ui/SwFCBLookAndFeel.h"
#include "ui/SwLookAndFeel.h"
#include "ui/SwResources.h"

SwPrefsDlg* SwPrefsDlg::instance = nullptr;
juce::String SwPrefsDlg::windowState;

const char* const SwPrefsDlg::preferencesTag = "prefs_dlg";
const char* const SwPrefsDlg::referenceBankPage = "reference bank";
const char* const SwPrefsDlg::inputPage = "input";
const char* const SwPrefsDlg::targetsPage = "targets";
const char* const SwPrefsDlg::navigationPage = "navigation";
const char* const SwPrefsDlg::titleSuffix = " Preferences";
const char* const SwPrefsDlg::noChoicesText = "(no choices)";

// The constructor is private, and registering here is why getInstance need not keep the result of
// its own `new`.
SwPrefsDlg::SwPrefsDlg() { instance = this; }

SwPrefsDlg::~SwPrefsDlg()
{
    // The pages are destroyed while instance still names this dialog; only afterwards is the
    // static pointer cleared.
    pageMgr.reset();

    // A dialog that is no longer the registered one leaves the current registration alone.
    if (instance == this)
        instance = nullptr;
}

SwPrefsDlg* SwPrefsDlg::getInstance (bool create)
{
    // With create false and no dialog yet, the result is nullptr.
    if (instance == nullptr && create)
        new SwPrefsDlg();
    return instance;
}

// Deleting a null pointer does nothing, and the destructor resets instance, so a second call is
// harmless.
void SwPrefsDlg::deleteInstance() { delete instance; }

SwPrefsDlg::PageMgr& SwPrefsDlg::getPages()
{
    if (pageMgr == nullptr)
    {
        pageMgr = std::make_unique<PageMgr>();
        // The content is as wide as a page and as tall as the button bar plus the page area below
        // it.
        pageMgr->setSize (pageWidth, pageMgr->getButtonHeight() + pageHeight);
    }
    return *pageMgr;
}

void SwPrefsDlg::show()
{
    auto& pages = getPages();
    // The title is the application's name followed by titleSuffix.
    runModal (SwEngineView::get().getApplicationName() + titleSuffix, &pages, false, false, nullptr);
}

void SwPrefsDlg::setPageEnabled (const juce::String& pageName, bool enabled)
{
    // Only a dialog that shows its pages has buttons to change.
    if (pageMgr != nullptr)
        pageMgr->setPageEnabled (pageName, enabled);
}

// Static storage shared by every instance, so the state survives deleteInstance.
void SwPrefsDlg::saveWindowState (const juce::String& state) { windowState = state; }
juce::String SwPrefsDlg::getWindowState() { return windowState; }

//==============================================================================
namespace
{
/** The icons of a page button: normal, over and normal-on; the button pressed looks normal. */
struct PageIcons
{
    // Matched by name against the names tested in createPage.
    const char* page;
    const char* normal;
    const char* over;
    const char* on;
};

// addPage is called for these entries in this order.
const PageIcons pageIcons[] = {
    { SwPrefsDlg::referenceBankPage, "icons/prefs_fcb.svg", "icons/prefs_fcb_over.svg", "icons/prefs_fcb_on.svg" },
    { SwPrefsDlg::inputPage, "icons/prefs_midi.svg", "icons/prefs_midi_over.svg", "icons/prefs_midi_on.svg" },
    { SwPrefsDlg::targetsPage, "icons/prefs_targets.svg", "icons/prefs_targets_over.svg", "icons/prefs_targets_on.svg" },
    { SwPrefsDlg::navigationPage, "icons/prefs_nav.svg", "icons/prefs_nav_over.svg", "icons/prefs_nav_on.svg" },
};

// Colours and proportions of the button bar's gradient drawn in paint.
const juce::Colour barBaseColour (0xFF606060);
constexpr float barSaturation = 0.9f;
constexpr float barDarkening = 0.9f;
constexpr double barMiddleProportion = 0.88;
const juce::Colour barPanelColour (0xFFE3E3E3);
} // namespace

SwPrefsDlg::PageMgr::PageMgr()
{
    // The same look and feel is set on the panel and used to draw every icon.
    auto& dark = *SwLookAndFeel::getInstance (true);
    setLookAndFeel (&dark);
    setButtonSize (barButtonWidth, barButtonHeight);

    for (const auto& icons : pageIcons)
    {
        auto* normal = SwResources::getIcon (dark, icons.normal);
        addPage (icons.page, normal, SwResources::getIcon (dark, icons.over), normal, nullptr,
                 SwResources::getIcon (dark, icons.on), nullptr, nullptr, nullptr);
    }
}

// Detaches the look and feel set in the constructor before the panel goes.
SwPrefsDlg::PageMgr::~PageMgr() { setLookAndFeel (nullptr); }

// Names are compared exactly; any other name gives no page (nullptr).
juce::Component* SwPrefsDlg::PageMgr::createPage (const juce::String& pageName)
{
    if (pageName == referenceBankPage)
        return new JPref_FcbBank();
    if (pageName == inputPage)
        return new JPref_MidiInput();
    if (pageName == targetsPage)
        return new JPref_Targets();
    if (pageName == navigationPage)
        return new JPref_NavOptions();
    return nullptr;
}

// The gradient has the base colour at the top and again at 0.88, so it stays flat for 88% of the
// bar and darkens only in the last 12%; with a 56-pixel bar that is about the last 7 pixels.
void SwPrefsDlg::PageMgr::paint (juce::Graphics& g)
{
    const auto base = barBaseColour.withMultipliedSaturation (barSaturation);
    juce::ColourGradient gradient (base, 0.0f, 0.0f, base.darker (barDarkening), 0.0f, (float) getButtonHeight(), false);
    gradient.addColour (barMiddleProportion, base);

    g.setGradientFill (gradient);
    g.fillAll();

    // The bar area is then handed to drawPanelBackground with the light grey panel colour.
    SwFCBLookAndFeel::drawPanelBackground (g, 0, 0, getWidth(), getButtonHeight(), barPanelColour);
}
