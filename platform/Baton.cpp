#include "platform/Baton.h"

#include "platform/BatonEventFilter.h"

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
struct BatonState {
    std::mutex mutex;
    std::condition_variable changed;
    std::thread::id holder; // default: nobody
    std::deque<std::thread::id> waiting;
    std::thread::id mainThread; // the one that installed the baton
    bool installed = false;
};

BatonState& state()
{
    static BatonState s;
    return s;
}

// Mirrors "holder == this thread"; only the thread itself sets or clears it, so it can be read
// without the lock.
thread_local bool t_holds = false;
// When the calling thread last took the baton.
thread_local std::chrono::steady_clock::time_point t_heldSince;

// Under the lock, after every change of the queue.
void countWaiting(const BatonState& s)
{
    const bool mainThreadWaits = s.mainThread != std::thread::id()
        && std::find(s.waiting.begin(), s.waiting.end(), s.mainThread) != s.waiting.end();
    BatonWaitingCount::set(static_cast<int>(s.waiting.size()), mainThreadWaits);
}

// Under the lock: the baton goes to handTo when it waits, else to the longest-waiting thread.
void passOn(BatonState& s, std::thread::id handTo)
{
    auto next = s.waiting.end();
    if (handTo != std::thread::id())
        next = std::find(s.waiting.begin(), s.waiting.end(), handTo);
    if (next == s.waiting.end())
        next = s.waiting.begin();
    if (next == s.waiting.end()) {
        s.holder = std::thread::id();
    } else {
        s.holder = *next;
        s.waiting.erase(next);
        countWaiting(s);
    }
    t_holds = false;
    s.changed.notify_all();
}

// Under the lock: takes the baton, waiting in line when it is taken or others wait before us.
void take(BatonState& s, std::unique_lock<std::mutex>& lock)
{
    const std::thread::id me = std::this_thread::get_id();
    if (s.holder == std::thread::id() && s.waiting.empty()) {
        s.holder = me;
    } else {
        s.waiting.push_back(me);
        countWaiting(s);
        s.changed.wait(lock, [&] { return s.holder == me; });
    }
    t_holds = true;
    t_heldSince = std::chrono::steady_clock::now();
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
    // Threads that take turns under the baton never allocate at the same time, so a heap of their
    // own buys them nothing. It cost a stall instead: the main thread freed a closed large text's
    // lines, made by the highlighter, into the highlighter's heap; a later highlighter thread took
    // that heap over, and its first larger allocation sorted all those pieces while it held the
    // baton (measured: 0.4 s after a million-line text). With one heap the frees are sorted by
    // the next larger allocation or free of any thread, mostly the main thread's own long work.
    // New threads share the heaps there are; threads that allocated before this keep their own.
    mallopt(M_ARENA_MAX, 1);
#endif
    acquire();
    // Every event handled on the main thread passes the application's event filters, so this is
    // where the main thread takes the baton back after waiting.
    app->installEventFilter(new BatonEventFilter(app));
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(app->thread())) {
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

bool Baton::sliceUsedUp()
{
    return std::chrono::steady_clock::now() - t_heldSince >= slice;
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
