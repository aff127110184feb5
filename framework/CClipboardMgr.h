#pragma once

#include <list>

/** A private clipboard of owned items of one type. The owner says what copying, pasting and
    deleting mean for that type; the clipboard keeps the copies, which outlive the objects they
    were made from and can be pasted any number of times. A class that holds several clipboards
    inherits this template once per item type. */
template <typename Item>
class CClipboardMgr
{
public:
    using Items = std::list<Item*>;

    CClipboardMgr() = default;
    virtual ~CClipboardMgr() { clearClipboard(); }

    /** Appends an item made from the current selection. */
    virtual void copyToClipboard (Items& items) = 0;

    /** Whether the current target takes the items. */
    virtual bool canAcceptClipboard (Items& items) = 0;

    /** Inserts a copy of the first item. */
    virtual void pasteFromClipboard (Items& items) = 0;

    /** Deletes the current selection from the model. The list names the clipboard whose
        level is meant, so that an owner of several clipboards tells them apart. */
    virtual void deleteSelection (Items& items) = 0;

    // What the command buttons do with the clipboard of their level.
    /** "copy": the clipboard then holds the selection's copy alone. */
    void copySelection()
    {
        clearClipboard();
        copyToClipboard (items);
    }

    /** "cut": the copy is made before the deletion asks, so a cancelled cut keeps it. */
    void cutSelection()
    {
        copySelection();
        deleteSelection (items);
    }

    /** "paste": the clipboard keeps its items. */
    void paste() { pasteFromClipboard (items); }

    /** "delete". */
    void deleteSelected() { deleteSelection (items); }

    /** Deletes every item, then leaves the list empty. */
    void clearClipboard()
    {
        // The list is taken first: an item's destructor can never see a half-emptied clipboard.
        Items old;
        old.swap (items);

        for (auto* item : old)
            delete item;
    }

    /** Whether a paste can happen for a selection of the given count: mode 1 and 2 take one
        selected target, mode 0 a selection that the items fill (one item for any count, as many
        items as selected, or more items when allowMore); any other mode takes nothing. */
    bool canPaste (int selectionCount, bool allowMore, int mode)
    {
        if (items.empty() || ! canAcceptClipboard (items))
            return false;

        const int n = (int) items.size();

        switch (mode)
        {
            case 0:  return n == 1 || n == selectionCount || (n > selectionCount && allowMore);
            case 1:
            case 2:  return selectionCount == 1;
            default: return false;
        }
    }

    /** The first item, or null when the clipboard is empty. */
    Item* getFirstItem() const { return items.empty() ? nullptr : items.front(); }

    int getNumItems() const { return (int) items.size(); }

protected:
    Items items; // owned

private:
    CClipboardMgr (const CClipboardMgr&) = delete;
    CClipboardMgr& operator= (const CClipboardMgr&) = delete;
};
