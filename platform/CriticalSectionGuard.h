#pragma once

#include "platform/CriticalSection.h"

#include <memory>

// Holds a critical section from its construction to its destruction, also when an exception
// (a killed thread's ThreadEndException among them) unwinds the scope.
class CriticalSectionGuard {
public:
    explicit CriticalSectionGuard(CriticalSection& section);
    // Keeps the section alive while held, even when its owner drops or replaces it meanwhile.
    explicit CriticalSectionGuard(std::shared_ptr<CriticalSection> section);
    ~CriticalSectionGuard();
    CriticalSectionGuard(const CriticalSectionGuard&) = delete;
    CriticalSectionGuard& operator=(const CriticalSectionGuard&) = delete;

private:
    std::shared_ptr<CriticalSection> m_keep;
    CriticalSection* m_section;
};
