#pragma once

#include "textmodel/IndentationStates.h"

#include <cstdint>
#include <string>
#include <string_view>

class HighlightDefinition;
class IndentationMarkers;

// What auto-indentation and folding know of one line: the indentation state it starts and ends
// in, its block marks, its indentation and the statement it continues. A line's object holds
// one; the line table keeps one in the place of every line nobody asked for yet, so that marking
// the blocks of a whole loaded document makes no line objects. Sixteen bytes: a document has
// millions of lines.
class LineIndentation {
public:
    LineIndentation();

    int indent() const { return m_indent; }
    void setIndent(int value) { m_indent = value; }
    // The line whose statement this one continues, -1 for none.
    int continuedFromLine() const { return m_continuedFromLine; }
    void setContinuedFromLine(int line) { m_continuedFromLine = line; }

    const std::u32string& stateIn() const { return IndentationStates::text(m_stateIn); }
    const std::u32string& stateOut() const { return IndentationStates::text(m_stateOut); }
    IndentationStates::Number stateInNumber() const { return m_stateIn; }
    IndentationStates::Number stateOutNumber() const { return m_stateOut; }
    // A block start needs a block indent step: the flag on a line without one reads as no start.
    bool isBlockStart() const { return m_blockStart && m_blockIndent != 0; }
    bool isBlockEnd() const { return m_blockEnd; }
    // The start flag as set, step or not.
    bool blockStartFlag() const { return m_blockStart; }
    int blockIndentation() const { return m_blockIndent; }

    // Sets the marks; answers whether what a walk over the marks sees (isBlockStart, isBlockEnd)
    // changed, which the table's block summary of marks must then forget.
    bool setBlockMarks(bool isStart, int blockIndent, bool isEnd);
    // Recomputes the block marks and the state out from the state in and the line's text (without
    // leading blanks and line ending; empty for an empty line, whose marks go). Answers whether the
    // marks as a walk sees them changed.
    bool update(const HighlightDefinition& definition, const std::u32string& stateIn, std::u32string_view text,
                bool emptyLine);
    // The same for a pass over many lines, which carries the states from line to line by number.
    bool update(IndentationMarkers& markers, IndentationStates::Number stateIn, std::u32string_view text,
                bool emptyLine);
    // Reports a change of the states once.
    bool takeChangedState()
    {
        const bool changed = m_changedState;
        m_changedState = false;
        return changed;
    }

private:
    int m_indent = 0;
    int m_continuedFromLine = -1;
    // A definition's step, cut to what sixteen bits hold: no indentation is that deep.
    std::int16_t m_blockIndent = 0;
    // The few texts a definition's states take, each kept once: a line names its states by number.
    IndentationStates::Number m_stateIn = IndentationStates::none;
    IndentationStates::Number m_stateOut = IndentationStates::none;
    bool m_blockStart : 1 = false;
    bool m_blockEnd : 1 = false;
    bool m_changedState : 1 = false;
};
