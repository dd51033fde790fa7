#pragma once

#include "platform/Object.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <thread>

// A cooperative thread: it runs only while it holds the baton (see Baton) and lets others run at
// its yield points. Kill asks it to end; its next yield raises ThreadEndException, which unwinds
// its run. A derived class that overrides run() must kill the thread in its own destructor.
//
// Every run of one object is carried by the same system thread, made by the first start and
// ended by the destructor; between runs it waits for the baton to be handed to it. A thread of
// its own per run cost the editor a fifth of a keystroke's time: every key starts a run, and the
// end of a system thread (its stack given back, the processors' address caches flushed) is dear.
// That thread is scheduled as background work (ThreadScheduling), so that holding the baton
// it keeps the main thread waiting as little as it can.
class CoopThread : public Object {
public:
    enum class State { NotRunning, Running };

    CoopThread() = default;
    explicit CoopThread(std::function<void()> body);
    ~CoopThread() override;
    CoopThread(const CoopThread&) = delete;
    CoopThread& operator=(const CoopThread&) = delete;

    // Starts a run, which waits for the baton first: it is in line for it when start returns, so
    // it begins at the caller's next yield point. Nothing while running. Called on the main
    // thread (the first call installs the baton there).
    void start();
    // Asks the run to end and returns once it has (at once when it is not running). Called by
    // the thread on itself, it only asks: the next yield raises.
    void kill();
    State state() const { return m_state.load(); }
    bool isRunning() const { return state() == State::Running; }

    // Kept for callers that set it; every thread gets the same share of the baton.
    int priority() const { return m_priority; }
    void setPriority(int priority) { m_priority = priority; }

    // A yield point. On a CoopThread that was killed it raises ThreadEndException; otherwise it
    // lets the threads that wait for the baton run first. On the main thread (or any thread that
    // is no CoopThread) it only lets waiting threads run.
    static void yield();
    // The yield point of walks over many lines: raises as yield does, but lets waiting threads
    // run only once the calling thread has held the baton for a slice (Baton::yieldAfterSlice).
    static void yieldAfterSlice();
    // Runs work while other threads take their turns (see Baton::without): for work on data of
    // the calling thread's own. Raises as yield does, before and after.
    static void outsideTurn(const std::function<void()>& work);
    // The CoopThread running on the calling thread, or nullptr.
    static CoopThread* current();
    // Whether kill was asked of the calling thread's CoopThread.
    static bool isKillRequested();

    // An exception other than ThreadEndException that escapes a run is handed to this handler
    // on the main thread. By default it is raised again there, into the event loop's handling.
    static void setUnhandledExceptionHandler(std::function<void(std::exception_ptr)> handler);

protected:
    // The work of one run. The default runs the body given to the constructor.
    virtual void run();

private:
    // The system thread's life: a run each time the baton is handed to it, until told to end.
    void workerMain();
    // One run, on the worker holding the baton; gives the baton up after it.
    void runOnce();

    std::function<void()> m_body;
    std::thread m_worker;
    // The worker waits on it between runs: woken when the baton is handed to it or when it is to end.
    std::condition_variable m_wake;
    // Changed under the baton's lock, read by waiters' conditions.
    std::atomic<State> m_state{State::NotRunning};
    std::atomic<bool> m_killRequested{false};
    // Under the baton's lock: the destructor tells the worker to end.
    bool m_ending = false;
    int m_priority = 5;
};
