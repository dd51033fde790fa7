#include "platform/CriticalSection.h"

#include "platform/Baton.h"
#include "platform/CoopThread.h"
#include "platform/Exceptions.h"

#include <algorithm>

void CriticalSection::enter()
{
    std::thread::id holder;
    if (enterIfFree(holder, true))
        return;
    const std::thread::id me = std::this_thread::get_id();
    Baton::waitUntil([this, me] { return m_owner == me || CoopThread::isKillRequested(); }, holder);
    bool killed = false;
    Baton::update([&] {
        if (!CoopThread::isKillRequested())
            return;
        killed = true;
        if (m_owner == me)
            handOn();
        else
            m_waiting.erase(std::find(m_waiting.begin(), m_waiting.end(), me));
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
    Baton::update([&] {
        if (m_count > 0 && m_owner == me && --m_count == 0)
            handOn();
    });
}

bool CriticalSection::isHeldByCurrentThread() const
{
    bool held = false;
    Baton::withLock([&] { held = m_count > 0 && m_owner == std::this_thread::get_id(); });
    return held;
}

bool CriticalSection::enterIfFree(std::thread::id& holder, bool joinLine)
{
    const std::thread::id me = std::this_thread::get_id();
    bool entered = false;
    Baton::withLock([&] {
        if (m_count == 0 || m_owner == me) {
            m_owner = me;
            ++m_count;
            entered = true;
        } else {
            holder = m_owner;
            if (joinLine)
                m_waiting.push_back(me);
        }
    });
    return entered;
}

void CriticalSection::handOn()
{
    if (m_waiting.empty()) {
        m_owner = std::thread::id();
        m_count = 0;
        return;
    }
    m_owner = m_waiting.front();
    m_waiting.pop_front();
    m_count = 1;
}
