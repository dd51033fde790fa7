/*
 * Builds coloured character ranges and tells how two of them lie to each other. The relation is
 * worked out from offsets alone, while the line test reads the separately stored line numbers, so
 * code that moves a range must update both.
 */
#include "textmodel/CharSelection.h"

CharSelection::CharSelection(int offset, int length, int startLine, int endLine, Color color)
    : DataRange(offset, length)
    , EndLine(endLine)
    , LosesFocus(true)
    , SelectionColor(color)
    , StartLine(startLine)
{
}

bool CharSelection::IsLineIndexInRange(int lineIndex) const
{
    return StartLine <= lineIndex && lineIndex <= EndLine;
}

int CharSelection::OverlapsSelection(const CharSelection& other) const
{
    // The order of the tests matters: the first that holds names the relation.
    if (Offset() == other.Offset() && Length() == other.Length())
        return 7;
    if (other.InRange(Offset()) && EndOffset() == other.EndOffset())
        return 3;
    if (Offset() == other.Offset() && other.InRange(EndOffset()))
        return 6;
    // For example, 0 to 5 against another range of 3 to 8 gives 1.
    if (InRange(other.Offset()) && !InRange(other.EndOffset()))
        return 1;
    if (other.InRange(Offset()) && !other.InRange(EndOffset()))
        return 4;
    if (other.InRange(Offset()) && other.InRange(EndOffset()))
        return 2;
    if (InRange(other.Offset()) && InRange(other.EndOffset()))
        return 5;
    return 0;
}
