#include "platform/BackgroundScheduling.h"

#if defined(__linux__)
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#endif

namespace {
#if defined(__linux__)
// The kernel's sched_attr in its first form, which every kernel that has the call accepts.
struct SchedulingAttributes {
    std::uint32_t size = sizeof(SchedulingAttributes);
    std::uint32_t policy = 0;
    std::uint64_t flags = 0;
    std::int32_t nice = 0;
    std::uint32_t priority = 0;
    std::uint64_t runtime = 0; // for a normal or batch thread: the time slice it asks for, in ns
    std::uint64_t deadline = 0;
    std::uint64_t period = 0;
};

// The shortest slice the kernel grants.
constexpr std::uint64_t shortSliceNs = 100'000;
#endif
}

// Two ways a worker that holds the baton kept the main thread's event loop waiting, both found
// with a 1 ms timer on the main loop while a million-line text was coloured on one processor:
//
// - The main thread gives the baton up at every pass of its event loop, also when events are
//   due at once. A worker woken by that took the processor from the main thread, which could then
//   not even ask for the baton back, and ran for a whole time slice of the system: a hundred
//   gaps of 5-8 ms per colouring. A batch thread does not preempt a thread when it wakes.
// - With another program busy on the same processor, the system preempted the worker while it
//   held the baton; the main thread, asking for it, waited until the worker's turn came round
//   again after the other program's: a hundred waits of 5-25 ms per colouring. A thread that asks
//   for a short slice gets an early deadline, so the worker runs as soon as the main thread blocks
//   for the baton, reaches its next yield and hands the baton over.
//
// Neither changes the worker's weight: lowering its priority instead (nice) made the waits longer,
// since the preempted holder then came round even later.
void BackgroundScheduling::applyToCurrentThread()
{
#if defined(__linux__)
    SchedulingAttributes attributes;
    attributes.policy = SCHED_BATCH;
    attributes.runtime = shortSliceNs;
    if (syscall(SYS_sched_setattr, 0, &attributes, 0) == 0)
        return;
    // A kernel that does not know the call or the slice: batch alone still keeps it from
    // preempting the main thread.
    const sched_param parameters{};
    sched_setscheduler(0, SCHED_BATCH, &parameters);
#endif
}
