#pragma once

#include "textmodel/MessageReceiver.h"

#include <memory>

class DataRange;
class LineManager;
class ModifiedLineRangeManager;

// What the highlighter thread needs of the editor that owns it, and nothing more: the editor
// implements these members and receives the highlighter's messages (kinds 0 to 2) through
// receiveMessage, registered with the message centre for the highlighter.
//
// Reactions that the highlighter triggers on its own thread (InvalidateLine, the messages of
// kinds 1 and 2, the line table's line-count message from the fold upkeep) must not touch the
// user interface there; they record state or hand the work to the main thread.
class HighlighterOwner : public MessageReceiver {
public:
    // A weak reference to an owner: it answers the owner while the owner exists and nullptr once
    // the owner's destructor has run. The editor is a widget owned by its window, never by a
    // std::shared_ptr, so a std::weak_ptr cannot reach it; the owner clears the shared slot in its
    // destructor instead. The slot is read and cleared only by the thread holding the baton.
    class WeakRef {
    public:
        WeakRef() = default;
        HighlighterOwner* get() const { return mSlot ? *mSlot : nullptr; }

    private:
        friend class HighlighterOwner;
        explicit WeakRef(std::shared_ptr<HighlighterOwner*> slot) : mSlot(std::move(slot)) {}
        std::shared_ptr<HighlighterOwner*> mSlot;
    };

    HighlighterOwner();
    ~HighlighterOwner() override;
    HighlighterOwner(const HighlighterOwner&) = delete;
    HighlighterOwner& operator=(const HighlighterOwner&) = delete;

    WeakRef weakRef() const { return WeakRef(mSelf); }

    // True when lines are indented by a drawing offset; read once at the start of every run.
    virtual bool IndentVisually() const = 0;
    // True when every edit re-indents the whole text with characters; read once at the start of
    // every run. Only then does a run hold the lines lock from its first line to its last: the
    // re-indentation acts on the block structure the run is settling. Otherwise the run takes
    // the lock line by line, so that paints and keystrokes get in while a large text is coloured.
    virtual bool KeepEntireTextIndented() const = 0;
    // True while block folding is enabled; read at the start of every line highlighted.
    virtual bool EnableLineFoldings() const = 0;
    // The number of lines the view holds. Read on the highlighter thread it answers the value
    // last computed on the main thread.
    virtual int MaxVisibleLines() = 0;
    // The lines painted last: Offset the first, Length their number (-1 after a new definition).
    virtual DataRange& VisibleLineRange() = 0;
    // Records the line for the next paint (-1: every line); paints nothing, any thread.
    virtual void InvalidateLine(int lineIndex) = 0;
    // The line table, made on first use; its lock is the lines lock.
    virtual std::shared_ptr<LineManager> private_lines() = 0;
    // The dirty-line work list, made on first use.
    virtual std::shared_ptr<ModifiedLineRangeManager> modifiedLines() = 0;

private:
    std::shared_ptr<HighlighterOwner*> mSelf;
};
