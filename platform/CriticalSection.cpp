#include "platform/CriticalSection.h"

#include "platform/Baton.h"
#include "platform/CoopThread.h"
#include "platform/Exceptions.h"

void CriticalSection::enter()
{
    for (;;) {
        std::thread::id holder;
        if (enterIfFree(holder))
            return;
        Baton::waitUntil([this] { return m_count == 0 || CoopThread::isKillRequested(); }, holder);
        if (CoopThread::isKillRequested())
            throw ThreadEndException();
    }
}

bool CriticalSection::tryEnter()
{
    std::thread::id holder;
    return enterIfFree(holder);
}

void CriticalSection::leave()
{
    const std::thread::id me = std::this_thread::get_id();
    Baton::update([&] {
        if (m_count > 0 && m_owner == me && --m_count == 0)
            m_owner = std::thread::id();
    });
}

bool CriticalSection::isHeldByCurrentThread() const
{
    bool held = false;
    Baton::withLock([&] { held = m_count > 0 && m_owner == std::this_thread::get_id(); });
    return held;
}

bool CriticalSection::enterIfFree(std::thread::id& holder)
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
        }
    });
    return entered;
}
