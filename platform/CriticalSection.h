#pragma once

#include <atomic>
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
    // Whether a thread waits in line for the section; read without the baton's lock, so a holder
    // can ask it between two steps of a long walk and let the waiter in.
    bool hasWaiters() const { return m_waitingCount.load(std::memory_order_relaxed) > 0; }

private:
    bool enterIfFree(std::thread::id& holder, bool joinLine);
    // Under the baton's lock: the section goes to the first thread in line, or is free.
    void handOn();

    // Changed under the baton's lock, but for the count of a thread that enters or leaves again
    // while it holds the section: nobody else changes the owner or the count then, so the holder
    // reads both without the lock (atomics, so that other threads' locked reads stay defined).
    std::atomic<std::thread::id> m_owner{};
    std::atomic<int> m_count{0};
    std::deque<std::thread::id> m_waiting;
    std::atomic<int> m_waitingCount{0}; // m_waiting's size
};
