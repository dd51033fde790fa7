#pragma once

#include "platform/CriticalSectionGuard.h"

#include <memory>

class HighlighterOwner;
class LineManager;

// Holds the lines lock of an editor from construction to destruction. The lock lives in the
// editor's line table and is made there by the first guard that finds none; the editor drops it
// when it stops its highlighter. A guard leaves the very section it entered, even when the table
// has dropped or replaced its lock in the meantime (as a killed highlighter's guards do while its
// stack unwinds).
class LinesLock {
public:
    explicit LinesLock(HighlighterOwner& owner);
    ~LinesLock() = default;
    LinesLock(const LinesLock&) = delete;
    LinesLock& operator=(const LinesLock&) = delete;

private:
    static std::shared_ptr<CriticalSection> lockOf(LineManager& lines);

    std::shared_ptr<LineManager> mLineMgr;
    CriticalSectionGuard mGuard;
};
