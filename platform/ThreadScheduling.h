#pragma once

// How the system schedules the threads that take turns under the baton: the main thread, which
// serves the user, and CoopThread workers, which work in the background. Their shares of the
// processor stay those of any thread; what changes is when each runs (see the definition for why).
class ThreadScheduling {
public:
    ThreadScheduling() = delete;

    // Each applies to the calling thread; nothing where the system offers neither. Never fails.
    static void applyForMainThread();
    static void applyForWorker();
};
