#pragma once

#include <deque>
#include <thread>

// A lock that is re-entrant for the thread that holds it. A thread that finds it held by another
// gives the baton to the holder and waits in line; that wait is a yield point, so a killed
// CoopThread raises ThreadEndException there instead of waiting on. Releasing the section hands it
// straight to the first thread in line, so a holder that releases and re-enters between two of
// its yields cannot keep a waiting thread out for good.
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
    bool enterIfFree(std::thread::id& holder, bool joinLine);
    // Under the baton's lock: the section goes to the first thread in line, or is free.
    void handOn();

    // Read and changed under the baton's lock.
    std::thread::id m_owner;
    int m_count = 0;
    std::deque<std::thread::id> m_waiting;
};
