#include "platform/CoopThread.h"

#include "platform/Baton.h"
#include "platform/Exceptions.h"
#include "platform/MainThread.h"
#include "platform/ThreadScheduling.h"

#include <mutex>

namespace {
thread_local CoopThread* t_current = nullptr;

std::mutex& handlerMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::function<void(std::exception_ptr)>& unhandledExceptionHandler()
{
    static std::function<void(std::exception_ptr)> handler;
    return handler;
}

void reportUnhandled(std::exception_ptr failure)
{
    std::function<void(std::exception_ptr)> handler;
    {
        std::lock_guard lock(handlerMutex());
        handler = unhandledExceptionHandler();
    }
    // Moved all the way, so that only the main thread ever holds the exception from here on.
    MainThread::post([handler, failure = std::move(failure)] {
        if (handler)
            handler(failure);
        else
            std::rethrow_exception(failure);
    });
}
}

CoopThread::CoopThread(std::function<void()> body)
    : m_body(std::move(body))
{
}

CoopThread::~CoopThread()
{
    kill();
    if (!m_worker.joinable())
        return;
    // The run has ended: the worker waits for its next one, or is about to.
    Baton::withLock([this] { m_ending = true; });
    m_wake.notify_one();
    m_worker.join();
}

void CoopThread::start()
{
    if (isRunning())
        return;
    Baton::install();
    if (!m_worker.joinable())
        m_worker = std::thread([this] { workerMain(); });
    // In line for the baton at once, rather than once the system has woken the worker.
    Baton::lineUp(m_worker.get_id(), m_wake, [this] {
        m_killRequested = false;
        m_state = State::Running;
    });
}

void CoopThread::kill()
{
    if (t_current == this) {
        m_killRequested = true;
        return;
    }
    Baton::update([this] {
        if (m_state == State::Running)
            m_killRequested = true;
    });
    // The worker needs the baton to reach its next yield and unwind; a run that has not begun
    // yet is skipped when the worker gets it.
    Baton::waitUntil([this] { return m_state == State::NotRunning; });
}

void CoopThread::yield()
{
    if (isKillRequested())
        throw ThreadEndException();
    Baton::yield();
    if (isKillRequested())
        throw ThreadEndException();
}

void CoopThread::yieldAfterSlice()
{
    if (isKillRequested())
        throw ThreadEndException();
    Baton::yieldAfterSlice();
    if (isKillRequested())
        throw ThreadEndException();
}

void CoopThread::outsideTurn(const std::function<void()>& work)
{
    if (isKillRequested())
        throw ThreadEndException();
    Baton::without(work);
    if (isKillRequested())
        throw ThreadEndException();
}

CoopThread* CoopThread::current()
{
    return t_current;
}

bool CoopThread::isKillRequested()
{
    return t_current && t_current->m_killRequested;
}

void CoopThread::setUnhandledExceptionHandler(std::function<void(std::exception_ptr)> handler)
{
    std::lock_guard lock(handlerMutex());
    unhandledExceptionHandler() = std::move(handler);
}

void CoopThread::run()
{
    if (m_body)
        m_body();
}

void CoopThread::workerMain()
{
    ThreadScheduling::applyForWorker();
    while (Baton::waitForTurn(m_wake, [this] { return m_ending; }))
        runOnce();
}

void CoopThread::runOnce()
{
    t_current = this;
    std::exception_ptr failure;
    if (!m_killRequested) {
        try {
            run();
        } catch (const ThreadEndException&) {
            // The way a killed run ends.
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (failure)
        reportUnhandled(std::move(failure));
    Baton::update([this] { m_state = State::NotRunning; });
    t_current = nullptr;
    Baton::release();
}
