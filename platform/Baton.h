#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <thread>

// The one permission to run system code. The system was designed for cooperative threads: a
// switch happens only at yield points, and code between two of them runs whole. Threads here are
// real, so each one runs system code only while it holds the baton.
//
// The main thread holds it from install() on, gives it up while its event loop sleeps waiting for
// events (nested loops of modal dialogs included; see BatonPoll) and takes it back before any
// event is handled. A worker (CoopThread) takes it to run and hands it on at its yield points when
// another thread is waiting for it; work on data of the worker's own alone may run without it
// (without). Waiting threads get it in the order they asked, but for the main thread, which goes
// first: it waits only while the user waits.
class Baton {
public:
    Baton() = delete;

    // Main thread, once the application object exists: the main thread takes the baton and the
    // event-loop hooks are installed. Later calls, and calls on other threads, do nothing.
    // CoopThread::start calls it.
    static void install();
    static bool isInstalled();

    // Waits until the calling thread holds the baton; nothing when it holds it already.
    static void acquire();
    // Gives the baton to the longest-waiting thread, or leaves it free.
    static void release();
    // Whether the calling thread holds the baton.
    static bool isHeld();
    // Runs work without the baton: gives it up (to the main thread first, when it waits) and
    // takes it back afterwards, also when work raises, waiting its turn. For work that touches
    // nothing another thread may change meanwhile, on a thread that holds the baton.
    static void without(const std::function<void()>& work);
    // When other threads wait for the baton, hands it on and waits for it again; otherwise, and
    // on a thread that does not hold it, returns at once.
    static void yield()
    {
        // Nobody waiting is by far the common case in long walks over lines: no lock, no call.
        if (s_waiting.load(std::memory_order_acquire) != 0)
            yieldToWaiting();
    }
    // Like yield, but hands on only once the calling thread has held the baton for a slice since
    // it last took it. A walk over a million lines yields after every line; handing on at each
    // would cost it a thread switch per line (tens of microseconds here, more than the line's
    // work) whenever another editor's highlighter waits. A waiting thread still gets its turn
    // within a slice.
    //
    // The main thread waiting is the exception: it waits only to handle an event (a key, a paint),
    // and every moment it waits is the user's, so it gets the baton at the next yield point.
    //
    // A worker with nobody waiting also offers the processor to the system after a short hold
    // (see cedeAfter).
    static void yieldAfterSlice()
    {
        if (s_waiting.load(std::memory_order_acquire) != 0) {
            if (s_mainThreadWaits.load(std::memory_order_acquire) || sliceUsedUp())
                yieldToWaiting();
        } else if (t_worker) {
            cedeWhenDue();
        }
    }
    static constexpr std::chrono::microseconds slice{2000};
    // How long a worker holds the baton before it lets go for a moment, hands the processor to
    // whatever else the system has to run, and takes the baton again. The system takes the
    // processor from a busy worker for other programs as it sees fit, a few milliseconds at a
    // time; a worker that holds the baton then keeps the main thread, which the next event wakes,
    // waiting for all of that. A worker that hands the processor on itself, free of the baton,
    // leaves the system little reason to take it at a worse moment. On an idle processor the
    // offer returns at once.
    static constexpr std::chrono::microseconds cedeAfter{200};
    // Whether the main thread waits for the baton: a long step between two yield points (a
    // highlighter's carry of a context down many lines) ends early for it.
    static bool mainThreadWaits() { return s_mainThreadWaits.load(std::memory_order_acquire); }
    // The number of threads waiting for the baton.
    static int waitingCount();
    // The clock that slices and holds are measured on: the steady clock, or in tests one that
    // moves only when the test moves it, so that which thread a yield hands on to never depends
    // on how fast the machine runs. Null restores the steady clock.
    using Clock = std::chrono::steady_clock::time_point (*)();
    static void setClock(Clock clock);

    // State that threads wait on with waitUntil is read and changed under the baton's own lock.
    // withLock runs a step under it; update runs a change under it and wakes the waiters;
    // updateIf wakes them only when the change answers that it changed what a waiter's condition
    // may read: a thread waiting for a lock is not woken, to find it still held, by every other
    // section its holder leaves. No step may call back into Baton.
    static void withLock(const std::function<void()>& step);
    static void update(const std::function<void()>& change);
    static void updateIf(const std::function<bool()>& change);
    // Gives up the baton (preferably to handTo, when that thread waits for it) until condition
    // holds, then takes it back. The condition is checked under the baton's lock, and may be
    // false again by the time the baton is back: callers check again. A thread that does not
    // hold the baton just waits.
    static void waitUntil(const std::function<bool()>& condition, std::thread::id handTo = {});

    // For a thread that waits for its turn outside these calls: a CoopThread's worker between its
    // runs. The thread that starts a run puts the worker in line itself, so that the run begins at
    // that thread's next yield point, however long the system takes to wake the worker.
    // lineUp runs change under the lock and puts `thread` in line, or gives it the baton when
    // nobody holds it and nobody waits; `wake` is notified when the baton is handed to it.
    static void lineUp(std::thread::id thread, std::condition_variable& wake, const std::function<void()>& change);
    // On that thread: waits on wake until it holds the baton or stop holds (checked under the
    // lock; whoever makes it true notifies wake). Answers whether the thread holds the baton; a
    // thread that stops leaves the line.
    static bool waitForTurn(std::condition_variable& wake, const std::function<bool()>& stop);

private:
    friend struct BatonWaitingCount;
    static void yieldToWaiting();
    static bool sliceUsedUp();
    static void cedeWhenDue();
    // Whether the calling thread is a CoopThread's worker (it waits for its turn in waitForTurn).
    static inline thread_local bool t_worker = false;
    // The number of waiting threads and whether the main thread is among them, kept beside the
    // queue (changed under the baton's lock).
    static inline std::atomic<int> s_waiting{0};
    static inline std::atomic<bool> s_mainThreadWaits{false};
};
