#pragma once

// One recorded change of an editor's text, kept by its UndoManager. Records that carry the same
// non-zero group identifier and lie next to each other are undone and redone in one step.
class UndoableAction {
public:
    virtual ~UndoableAction() = default;

    // The undo group: the tick count at which the group began; 0 = a record of its own.
    virtual int EventID() const = 0;
    virtual void setEventID(int value) = 0;
    // Applies the change again.
    virtual void Redo() = 0;
    // Takes the change back.
    virtual void Undo() = 0;
};
