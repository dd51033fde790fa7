#include "platform/CriticalSection.h"

#include "platform/Baton.h"
#include "platform/CoopThread.h"
#include "platform/Exceptions.h"

#include <algorithm>

namespace {
constexpr auto relaxed = std::memory_order_relaxed;
}

void CriticalSection::enter()
{
    // Walks re-enter the sections they hold once per line: that costs no trip through the baton.
    if (m_count.load(relaxed) > 0 && m_owner.load(relaxed) == std::this_thread::get_id()) {
        m_count.fetch_add(1, relaxed);
        return;
    }
    std::thread::id holder;
    if (enterIfFree(holder, true))
        return;
    const std::thread::id me = std::this_thread::get_id();
    Baton::waitUntil([this, me] { return m_owner.load(relaxed) == me || CoopThread::isKillRequested(); }, holder);
    bool killed = false;
    Baton::update([&] {
        if (!CoopThread::isKillRequested())
            return;
        killed = true;
        if (m_owner.load(relaxed) == me) {
            handOn();
        } else {
            m_waiting.erase(std::find(m_waiting.begin(), m_waiting.end(), me));
            m_waitingCount.store(static_cast<int>(m_waiting.size()), relaxed);
        }
    });
    if (killed)
        throw ThreadEndException();
}

bool CriticalSection::tryEnter()
{
    std::thread::id holder;
    return enterIfFree(holder, false);
}

void CriticalSection::leave()
{
    const std::thread::id me = std::this_thread::get_id();
    // Only the last leave of the holder hands the section on.
    if (m_count.load(relaxed) > 1 && m_owner.load(relaxed) == me) {
        m_count.fetch_sub(1, relaxed);
        return;
    }
    // Only a waiter's condition reads the section: a section left that nobody waits for wakes no
    // thread (a highlighter waiting for the lines lock while a run of changes leaves the sections
    // of each change).
    Baton::updateIf([&] {
        if (m_count.load(relaxed) == 0 || m_owner.load(relaxed) != me || m_count.fetch_sub(1, relaxed) != 1)
            return false;
        const bool handedToAWaiter = !m_waiting.empty();
        handOn();
        return handedToAWaiter;
    });
}

bool CriticalSection::isHeldByCurrentThread() const
{
    bool held = false;
    Baton::withLock([&] { held = m_count.load(relaxed) > 0 && m_owner.load(relaxed) == std::this_thread::get_id(); });
    return held;
}

bool CriticalSection::enterIfFree(std::thread::id& holder, bool joinLine)
{
    const std::thread::id me = std::this_thread::get_id();
    bool entered = false;
    Baton::withLock([&] {
        if (m_count.load(relaxed) == 0 || m_owner.load(relaxed) == me) {
            m_owner.store(me, relaxed);
            m_count.fetch_add(1, relaxed);
            entered = true;
        } else {
            holder = m_owner.load(relaxed);
            if (joinLine) {
                m_waiting.push_back(me);
                m_waitingCount.store(static_cast<int>(m_waiting.size()), relaxed);
            }
        }
    });
    return entered;
}

void CriticalSection::handOn()
{
    if (m_waiting.empty()) {
        m_owner.store(std::thread::id(), relaxed);
        m_count.store(0, relaxed);
        return;
    }
    m_owner.store(m_waiting.front(), relaxed);
    m_waiting.pop_front();
    m_waitingCount.store(static_cast<int>(m_waiting.size()), relaxed);
    m_count.store(1, relaxed);
}
