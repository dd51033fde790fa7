#pragma once

#include <thread>

// A lock that is re-entrant for the thread that holds it. A thread that finds it held by another
// gives the baton to the holder and waits until the section is free; that wait is a yield point,
// so a killed CoopThread raises ThreadEndException there instead of waiting on.
class CriticalSection {
public:
    CriticalSection() = default;
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void enter();
    // Enters when the section is free or held by the calling thread; answers whether it did.
    bool tryEnter();
    // Undoes one enter of the calling thread; nothing when the thread does not hold the section.
    void leave();
    bool isHeldByCurrentThread() const;

private:
    bool enterIfFree(std::thread::id& holder);

    // Read and changed under the baton's lock.
    std::thread::id m_owner;
    int m_count = 0;
};
