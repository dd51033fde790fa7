/*
 * Prints figures and checks, reads memory and CPU time from the system, and waits in an event loop
 * for a condition. Output is flushed line by line, so what was printed survives a later crash. A
 * failed check only sets a flag, so a case runs on and the caller asks for the result at the end.
 */
#include "Measuring.h"

#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <malloc.h>
#include <time.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace widgetbench {

namespace {
bool g_failed = false;

// Reads word by word until one equals wanted, which must include the colon. The number after it is
// in KiB, so 204800 gives 200; a missing entry gives -1.
double statusMiB(const std::string& wanted)
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == wanted) {
            double kiB = 0;
            status >> kiB;
            return kiB / 1024;
        }
    }
    return -1;
}
} // namespace

void count(const char* name, long long value, const char* unit)
{
    std::printf("%s: %lld %s\n", name, value, unit);
    std::fflush(stdout);
}

void check(const char* name, bool ok, const std::string& detail)
{
    std::printf("check_%s: %s%s%s\n", name, ok ? "ok" : "FAILED", detail.empty() ? "" : " ", detail.c_str());
    std::fflush(stdout);
    g_failed = g_failed || !ok;
}

bool anyCheckFailed()
{
    return g_failed;
}

double residentMiB()
{
    malloc_trim(0);
    return statusMiB("VmRSS:");
}

std::optional<QByteArray> readWholeFile(const char* path)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool EventLoopWait::until(const std::function<bool()>& done, int limitMs)
{
    // Asked before a loop exists, so a condition that already holds costs no wait.
    mHeld = done();
    if (mHeld)
        return true;
    QEventLoop loop;
    mDone = &done;
    mLoop = &loop;
    QTimer poll;
    poll.setInterval(1);
    poll.setTimerType(Qt::PreciseTimer);
    QObject::connect(&poll, &QTimer::timeout, &loop, [this] { check(); });
    QTimer limit;
    limit.setSingleShot(true);
    limit.setTimerType(Qt::PreciseTimer);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    poll.start();
    limit.start(limitMs);
    loop.exec();
    mDone = nullptr;
    mLoop = nullptr;
    return mHeld;
}

void EventLoopWait::check()
{
    // Does nothing outside a wait, when mLoop is null, or once the condition has held.
    if (!mLoop || mHeld)
        return;
    mHeld = (*mDone)();
    if (mHeld)
        mLoop->quit();
}

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

} // namespace widgetbench
