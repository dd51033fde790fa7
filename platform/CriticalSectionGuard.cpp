/*
 * Pairs one enter with one leave, so guards nest within a thread.
 */
#include "platform/CriticalSectionGuard.h"

CriticalSectionGuard::CriticalSectionGuard(CriticalSection& section)
    : m_section(&section)
{
    m_section->enter();
}

CriticalSectionGuard::CriticalSectionGuard(std::shared_ptr<CriticalSection> section)
    : m_keep(std::move(section))
    , m_section(m_keep.get())
{
    // Null is allowed and locks nothing.
    if (m_section)
        m_section->enter();
}

CriticalSectionGuard::~CriticalSectionGuard()
{
    // m_keep is released only after this body.
    if (m_section)
        m_section->leave();
}
