#include "platform/Baton.h"

#include "platform/BatonEventFilter.h"
#include "platform/BatonPoll.h"
#include "platform/ThreadScheduling.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

struct BatonWaitingCount {
    static void set(int count, bool mainThreadWaits)
    {
        Baton::s_waiting.store(count, std::memory_order_release);
        Baton::s_mainThreadWaits.store(mainThreadWaits, std::memory_order_release);
    }
};

namespace {
// A thread in line for the baton and the condition it waits on: each waiting thread is woken
// alone when the baton is handed to it, so that a handover wakes no other waiting thread that
// would only find the baton not meant for it and contend for the lock with the one it is meant for.
struct Waiter {
    std::thread::id thread;
    std::condition_variable* wake;
};

struct BatonState {
    std::mutex mutex;
    // The state that waitUntil's conditions read: notified by update.
    std::condition_variable changed;
    std::thread::id holder; // default: nobody
    std::deque<Waiter> waiting;
    std::thread::id mainThread; // the one that installed the baton
    bool installed = false;
};

BatonState& state()
{
    static BatonState s;
    return s;
}

std::atomic<Baton::Clock> s_clock{nullptr};

std::chrono::steady_clock::time_point now()
{
    const Baton::Clock clock = s_clock.load(std::memory_order_acquire);
    return clock ? clock() : std::chrono::steady_clock::now();
}

// Mirrors "holder == this thread"; only the thread itself sets or clears it, so it can be read
// without the lock.
thread_local bool t_holds = false;
// When the calling thread last took the baton.
thread_local std::chrono::steady_clock::time_point t_heldSince;
// What the calling thread waits on while in line.
thread_local std::condition_variable t_wake;

std::deque<Waiter>::iterator findWaiter(BatonState& s, std::thread::id thread)
{
    return std::find_if(s.waiting.begin(), s.waiting.end(), [&](const Waiter& w) { return w.thread == thread; });
}

// Under the lock, after every change of the queue.
void countWaiting(BatonState& s)
{
    const bool mainThreadWaits = s.mainThread != std::thread::id() && findWaiter(s, s.mainThread) != s.waiting.end();
    BatonWaitingCount::set(static_cast<int>(s.waiting.size()), mainThreadWaits);
}

// Under the lock: the baton goes to handTo when it waits, else to the longest-waiting thread,
// which alone is woken.
void passOn(BatonState& s, std::thread::id handTo)
{
    auto next = s.waiting.end();
    if (handTo != std::thread::id())
        next = findWaiter(s, handTo);
    if (next == s.waiting.end())
        next = s.waiting.begin();
    t_holds = false;
    if (next == s.waiting.end()) {
        s.holder = std::thread::id();
        return;
    }
    s.holder = next->thread;
    std::condition_variable* const wake = next->wake;
    s.waiting.erase(next);
    countWaiting(s);
    wake->notify_one();
}

// Under the lock: puts the thread in line, or makes it the holder at once when the baton is free
// and nobody waits before it. Answers whether it holds the baton now.
bool lineUpUnderLock(BatonState& s, std::thread::id thread, std::condition_variable& wake)
{
    if (s.holder == std::thread::id() && s.waiting.empty()) {
        s.holder = thread;
        return true;
    }
    s.waiting.push_back({thread, &wake});
    countWaiting(s);
    return false;
}

// Under the lock, on the thread that now holds the baton.
void tookIt()
{
    t_holds = true;
    t_heldSince = now();
}

// Under the lock: takes the baton, waiting in line when it is taken or others wait before us.
void take(BatonState& s, std::unique_lock<std::mutex>& lock)
{
    const std::thread::id me = std::this_thread::get_id();
    if (!lineUpUnderLock(s, me, t_wake))
        t_wake.wait(lock, [&] { return s.holder == me; });
    tookIt();
}
}

void Baton::install()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return;
    {
        std::lock_guard lock(state().mutex);
        if (state().installed)
            return;
        state().installed = true;
        state().mainThread = std::this_thread::get_id();
    }
#if defined(__GLIBC__)
    // Threads that take turns under the baton seldom allocate at the same time (a highlighter
    // colouring copies of lines outside its turn does, a little), so a heap of their own buys
    // them nothing. It cost a stall instead: the main thread freed a closed large text's
    // lines, made by the highlighter, into the highlighter's heap; a later highlighter thread took
    // that heap over, and its first larger allocation sorted all those pieces while it held the
    // baton (measured: 0.4 s after a million-line text). With one heap the frees are sorted by
    // the next larger allocation or free of any thread, mostly the main thread's own long work.
    // New threads share the heaps there are; threads that allocated before this keep their own.
    mallopt(M_ARENA_MAX, 1);
#endif
    // On a par with the workers it takes turns with (see ThreadScheduling).
    ThreadScheduling::applyForMainThread();
    acquire();
    // Every event handled on the main thread passes the application's event filters, so this is
    // where the main thread takes the baton back after waiting.
    app->installEventFilter(new BatonEventFilter(app));
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(app->thread())) {
        if (!BatonPoll::install(*dispatcher))
            QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, app, &Baton::release,
                             Qt::DirectConnection);
        QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, app, &Baton::acquire,
                         Qt::DirectConnection);
    }
}

bool Baton::isInstalled()
{
    std::lock_guard lock(state().mutex);
    return state().installed;
}

void Baton::acquire()
{
    if (t_holds)
        return;
    std::unique_lock lock(state().mutex);
    take(state(), lock);
}

void Baton::release()
{
    if (!t_holds)
        return;
    std::lock_guard lock(state().mutex);
    passOn(state(), std::thread::id());
}

bool Baton::isHeld()
{
    return t_holds;
}

void Baton::without(const std::function<void()>& work)
{
    if (!t_holds) {
        work();
        return;
    }
    BatonState& s = state();
    {
        std::lock_guard lock(s.mutex);
        passOn(s, s.mainThread);
    }
    // Free of the baton is the best moment to let the system hand the processor to whatever else
    // it has to run (see cedeAfter): before the work, and again before the baton is taken back, so
    // that a worker whose share is used up waits for its next turn without the baton rather than
    // being set aside while it holds it (measured with a busy program beside the editor: gaps of
    // 5 ms in the event loop went from 10-13 to 2-6 per million lines coloured, the colouring took
    // a tenth longer).
    if (t_worker)
        std::this_thread::yield();
    struct TakeBack {
        ~TakeBack()
        {
            if (t_worker)
                std::this_thread::yield();
            std::unique_lock lock(state().mutex);
            take(state(), lock);
        }
    } takeBack;
    work();
}

void Baton::yieldToWaiting()
{
    if (!t_holds)
        return;
    BatonState& s = state();
    std::unique_lock lock(s.mutex);
    if (s.waiting.empty())
        return;
    passOn(s, s.mainThread); // the main thread first, when it waits
    take(s, lock);
}

void Baton::cedeWhenDue()
{
    if (!t_holds || now() - t_heldSince < cedeAfter)
        return;
    BatonState& s = state();
    std::unique_lock lock(s.mutex);
    // Whoever lined up meanwhile gets the baton now; the worker then waits its turn as at any yield.
    passOn(s, s.mainThread);
    lock.unlock();
    std::this_thread::yield();
    lock.lock();
    take(s, lock);
}

bool Baton::sliceUsedUp()
{
    return now() - t_heldSince >= slice;
}

void Baton::setClock(Clock clock)
{
    s_clock.store(clock, std::memory_order_release);
}

int Baton::waitingCount()
{
    std::lock_guard lock(state().mutex);
    return static_cast<int>(state().waiting.size());
}

void Baton::withLock(const std::function<void()>& step)
{
    std::lock_guard lock(state().mutex);
    step();
}

void Baton::update(const std::function<void()>& change)
{
    std::lock_guard lock(state().mutex);
    change();
    state().changed.notify_all();
}

void Baton::updateIf(const std::function<bool()>& change)
{
    std::lock_guard lock(state().mutex);
    if (change())
        state().changed.notify_all();
}

void Baton::waitUntil(const std::function<bool()>& condition, std::thread::id handTo)
{
    BatonState& s = state();
    std::unique_lock lock(s.mutex);
    if (condition())
        return;
    const bool held = t_holds;
    if (held)
        passOn(s, handTo);
    s.changed.wait(lock, condition);
    if (held)
        take(s, lock);
}

void Baton::lineUp(std::thread::id thread, std::condition_variable& wake, const std::function<void()>& change)
{
    BatonState& s = state();
    std::lock_guard lock(s.mutex);
    change();
    s.changed.notify_all();
    if (lineUpUnderLock(s, thread, wake))
        wake.notify_one();
}

bool Baton::waitForTurn(std::condition_variable& wake, const std::function<bool()>& stop)
{
    // Only a CoopThread's worker waits for its turn here.
    t_worker = true;
    BatonState& s = state();
    const std::thread::id me = std::this_thread::get_id();
    std::unique_lock lock(s.mutex);
    wake.wait(lock, [&] { return s.holder == me || stop(); });
    if (s.holder == me) {
        tookIt();
        return true;
    }
    if (const auto waiter = findWaiter(s, me); waiter != s.waiting.end()) {
        s.waiting.erase(waiter);
        countWaiting(s);
    }
    return false;
}
