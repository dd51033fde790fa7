#pragma once

class QAbstractEventDispatcher;

// The main thread's event loop gives the baton up only when it is about to sleep. Qt's signal
// before a wait comes also when events are already due and the wait ends at once; giving the
// baton up there let a worker take it for nothing, and the main thread, back for the due events,
// asked for it again: a second wait for every pass of the loop, each as long as the worker took
// to reach a yield point, or as long as the system kept a preempted worker off the processor.
class BatonPoll {
public:
    BatonPoll() = delete;

    // Main thread, with its event dispatcher: every poll of its event loop goes through the baton
    // from now on. Answers false when that loop does not poll through a context it can hook; the
    // caller then gives the baton up before every wait instead.
    static bool install(const QAbstractEventDispatcher& dispatcher);
};
