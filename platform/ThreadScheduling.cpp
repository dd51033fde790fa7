#include "platform/ThreadScheduling.h"

#if defined(__linux__)
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#endif

// Found with a 1 ms timer on the main event loop while a highlighter coloured a million-line text,
// everything on one processor:
//
// - A worker woken by the main thread giving the baton up took the processor from the main
//   thread, which then could not even ask for the baton back, for a whole time slice of the
//   system: a hundred gaps of 5-8 ms per colouring. A worker is a batch thread, which does not
//   preempt a thread when it wakes.
// - With another program busy on the same processor, the system preempted the worker while it
//   held the baton, and the main thread, asking for it, waited until the worker's turn came
//   round again after the other program's: a hundred waits of 5-25 ms per colouring. Threads
//   that ask for a short time slice get early deadlines: the worker runs again as soon as the
//   main thread blocks for the baton, and hands it over at its next yield. The main thread asks
//   for the same slice, else the worker's earlier deadlines would put it ahead of the main thread
//   whenever both could run.
//
// Neither changes a thread's weight. Lowering the worker's priority (nice) instead made the waits
// longer: a preempted holder then came round later still.
namespace {
#if defined(__linux__)
// The kernel's sched_attr in its first form, which every kernel that has the call accepts.
struct SchedulingAttributes {
    std::uint32_t size = sizeof(SchedulingAttributes);
    std::uint32_t policy = SCHED_OTHER;
    std::uint64_t flags = 0;
    std::int32_t nice = 0;
    std::uint32_t priority = 0;
    std::uint64_t runtime = 0; // for a normal or batch thread: the time slice it asks for, in ns
    std::uint64_t deadline = 0;
    std::uint64_t period = 0;
};

// The shortest slice the kernel grants.
constexpr std::uint64_t shortSliceNs = 100'000;

// Answers whether the kernel took it; one that does not know the call or the slice refuses.
bool apply(int policy)
{
    SchedulingAttributes attributes;
    attributes.policy = static_cast<std::uint32_t>(policy);
    attributes.runtime = shortSliceNs;
    return syscall(SYS_sched_setattr, 0, &attributes, 0) == 0;
}
#endif
}

void ThreadScheduling::applyForMainThread()
{
#if defined(__linux__)
    apply(SCHED_OTHER);
#endif
}

void ThreadScheduling::applyForWorker()
{
#if defined(__linux__)
    if (apply(SCHED_BATCH))
        return;
    // Without the slice, batch alone still keeps the worker from preempting the main thread.
    const sched_param parameters{};
    sched_setscheduler(0, SCHED_BATCH, &parameters);
#endif
}
