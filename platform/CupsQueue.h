#pragma once

#include <QByteArray>

// What the print system (CUPS) says of one of its queues when asked: whether it could be reached,
// whether it has the queue, and whether the queue has a driver. A queue with a driver runs the
// driver's filters on each job, which put the pages on the paper the job names, in the order,
// page set and sides it asks for; one without (a raw queue) hands the job to its device as it is.
class CupsQueue {
public:
    enum class Presence { Present, Missing, Unreachable };

    // Asks the print system of this process about the queue, by its name.
    static CupsQueue ask(const QByteArray& name);

    Presence presence() const { return mPresence; }
    // True where the print system did not say that the queue has no driver.
    bool hasDriver() const { return mHasDriver; }

private:
    CupsQueue(Presence presence, bool hasDriver) : mPresence(presence), mHasDriver(hasDriver) {}

    Presence mPresence;
    bool mHasDriver;
};
