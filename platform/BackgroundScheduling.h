#pragma once

// How the system schedules a thread that works in the background while the main thread serves
// the user: a CoopThread's worker. Its share of the processor stays that of any thread; what
// changes is when it runs (see the definition for why).
class BackgroundScheduling {
public:
    BackgroundScheduling() = delete;

    // Applies to the calling thread. Nothing where the system offers neither; never fails.
    static void applyToCurrentThread();
};
