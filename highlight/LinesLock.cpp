/*
 * Finds an editor's line table, throwing NilObjectException if it has none, and enters the lock
 * kept there.
 */
#include "highlight/LinesLock.h"

#include "highlight/HighlighterOwner.h"
#include "platform/CriticalSection.h"
#include "platform/Exceptions.h"
#include "textmodel/LineManager.h"

namespace {
std::shared_ptr<LineManager> requireLines(HighlighterOwner& owner)
{
    std::shared_ptr<LineManager> lines = owner.private_lines();
    if (!lines)
        throw NilObjectException("The editor has no line table");
    return lines;
}
}

// The members' declaration order matters: mLineMgr is set before lockOf dereferences it, and on
// destruction mGuard leaves the section before the table reference goes.
LinesLock::LinesLock(HighlighterOwner& owner)
    : mLineMgr(requireLines(owner))
    , mGuard(lockOf(*mLineMgr))
{
}

std::shared_ptr<CriticalSection> LinesLock::lockOf(LineManager& lines)
{
    // No yield between the test and the store: two guards cannot make two locks.
    if (!lines.linesLock)
        lines.linesLock = std::make_shared<CriticalSection>();
    return lines.linesLock;
}
