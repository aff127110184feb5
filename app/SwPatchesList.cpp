#include "app/SwPatchesList.h"

#include "editor/SwEditor.h"
#include "engine/SwEngine.h"
#include "engine/SwFcb1010.h"
#include "framework/CPaintText.h"
#include "ui/SwLookAndFeel.h"

#include <cmath>

const char* const SwPatchesList::componentName = "SwPatchesList";

SwPatchesList* SwPatchesList::instance = nullptr;

namespace
{
constexpr float numberFontHeight = 28.0f;
constexpr float nameFontHeight = 16.0f;
constexpr int minimumNumberWidth = 50;
// A pixel on each side of the widest number; then the gap before the name.
constexpr int numberMargin = 2;
constexpr int nameGap = 4;
// Between the name and the row's right edge, where the tab ends.
constexpr int nameRightMargin = 8;
constexpr float cornerSize = 8.0f;

juce::Font numberFont() { return juce::Font (numberFontHeight, juce::Font::bold); }
} // namespace

/** Sees every mouse press inside the list, after the row has had it. */
struct SwPatchesList::ClickWatcher : public juce::MouseListener
{
    explicit ClickWatcher (SwPatchesList& listToWatch) : list (listToWatch) {}

    void mouseDown (const juce::MouseEvent&) override { list.selectionReachedEngine = false; }

    SwPatchesList& list;
};

SwPatchesList::SwPatchesList()
    : juce::ListBox (componentName, nullptr),
      clickWatcher (std::make_unique<ClickWatcher> (*this))
{
    instance = this;
    setModel (this);
    setRowHeight (rowHeight);
    setColour (juce::ListBox::backgroundColourId, juce::Colours::black);
    getViewport()->setSingleStepSizes (0, rowHeight);
    getViewport()->setScrollBarsShown (true, false);
    getVerticalScrollBar().setAutoHide (true);
    addMouseListener (clickWatcher.get(), true);
}

SwPatchesList::~SwPatchesList()
{
    removeMouseListener (clickWatcher.get());
    setModel (nullptr);
    if (instance == this)
        instance = nullptr;
}

SwPatchesList* SwPatchesList::getInstance (bool)
{
    return instance;
}

void SwPatchesList::refresh()
{
    rowsShown = getNumRows();
    updateContent();
    repaint();
}

void SwPatchesList::ensureRowsCurrent()
{
    if (rowsShown != getNumRows())
        refresh();
}

void SwPatchesList::goToRow (int index)
{
    ensureRowsCurrent();

    // The selection callback makes the patch current before selectRow returns; a row beyond
    // the list clears the selection instead, which is ignored.
    if (getSelectedRow (0) == index)
        selectPatch (index);
    else
        selectRow (index);

    selectionReachedEngine = false;
}

int SwPatchesList::getNumRows()
{
    auto* engine = SwEngine::getInstance (false);
    return engine != nullptr ? (int) (juce::uint16) engine->getNumPatches() : 0;
}

void SwPatchesList::paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool)
{
    // The current patch's tab shows its slice of one gradient across the whole window: a
    // list outside a window has nothing to take it from.
    auto* parent = getParentComponent();
    auto* engine = SwEngine::getInstance (false);
    auto* patch = engine != nullptr ? engine->getPatch (rowNumber) : nullptr;
    if (patch == nullptr || parent == nullptr)
        return;

    bool highlighted = false;

    if (engine->mode == SwEngine::navigationMode)
    {
        highlighted = rowNumber == (int) engine->currentPatch;
        if (highlighted)
        {
            g.setColour (juce::Colour (engine->navigationColour));
            g.drawRoundedRectangle (4.0f, 2.0f, (float) (width - 8), (float) (height - 4), cornerSize, 4.0f);
        }
    }
    else
    {
        highlighted = patch == engine->getCurrentPatch();
        if (highlighted)
        {
            // The left corners lie outside the row: a tab with rounded right corners.
            juce::Path tab;
            tab.addRoundedRectangle ((float) -width, 0.0f, (float) (2 * width - 3), (float) height, cornerSize);

            const juce::Colour colour (patch->colour);
            const auto origin = getPosition() + juce::Point<int> (0, getRowPosition (rowNumber, true).getY());
            g.setGradientFill (juce::ColourGradient (colour, (float) -origin.x, (float) -origin.y,
                                                     colour.contrasting (0.3f),
                                                     (float) (parent->getWidth() - origin.x),
                                                     (float) (parent->getHeight() - origin.y), false));
            g.fillPath (tab);
        }
    }

    // In all-banks mode the pedalboard's bank keys reach the first ten patches only.
    const bool unreachable = engine->referenceBank == SwEngine::allBanks && rowNumber >= SwFcb1010::numBanks;
    const auto rowText = unreachable ? SwLookAndFeel::paletteListFarText : SwLookAndFeel::paletteListText;

    const int numberWidth = getNumberWidth();
    g.setColour (highlighted ? SwLookAndFeel::paletteCurrentNumber : rowText);
    g.setFont (numberFont());
    g.drawFittedText (juce::String (rowNumber), 0, 0, numberWidth, height, juce::Justification::centred, 1, 1.0f);

    const int nameLeft = numberWidth + nameGap;
    g.setColour (highlighted ? SwLookAndFeel::paletteCurrentName : rowText);
    g.setFont (juce::Font (nameFontHeight, juce::Font::bold));
    g.drawFittedText (CPaintText::cut (patch->name), nameLeft, 0, width - nameLeft - nameRightMargin, height,
                      juce::Justification::centredLeft, 2, 1.0f);
}

int SwPatchesList::getNumberWidth()
{
    // The widest number the document has is its last, with the most digits; any digit may be
    // the widest in the font.
    const int digits = juce::String (juce::jmax (0, getNumRows() - 1)).length();
    const auto font = numberFont();

    float widestDigit = 0.0f;
    for (char digit = '0'; digit <= '9'; ++digit)
        widestDigit = juce::jmax (widestDigit, font.getStringWidthFloat (juce::String::charToString (digit)));

    return juce::jmax (minimumNumberWidth, (int) std::ceil (widestDigit * (float) digits) + numberMargin);
}

void SwPatchesList::selectedRowsChanged (int row)
{
    // -1 means the selection was cleared (for instance by selecting a row beyond the list):
    // the current patch stays.
    if (row == -1)
        return;

    selectionReachedEngine = true;
    selectPatch (row);
}

void SwPatchesList::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    // A click on the row that is already selected changes no selection, and so would not
    // reach the engine: it selects the patch here, as a click on any other row does.
    if (! selectionReachedEngine && isRowSelected (row))
        selectPatch (row);

    selectionReachedEngine = false;
}

void SwPatchesList::listBoxItemDoubleClicked (int, const juce::MouseEvent&)
{
    // As the Editor command: a run of the editor on the current patch, then the editor goes.
    if (auto* editor = SwEditor::getInstance (true))
        editor->runEditor();
    SwEditor::deleteInstance();
}

void SwPatchesList::selectPatch (int row)
{
    if (auto* engine = SwEngine::getInstance (false))
        engine->selectPatch ((juce::uint16) row);
}
