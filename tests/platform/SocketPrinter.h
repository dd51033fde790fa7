#pragma once

// A network printer of the test's own, for a raw queue of a print server to hand its jobs to (a
// queue without a driver writes nothing to a file of its own): it listens on a port of the loopback
// address, and writes each job it receives, as it came, over its file. A thread of its own takes the
// jobs, so that the test's thread may wait for the queue meanwhile.

#include "platform/FileDescriptor.h"

#include <QString>

#include <atomic>
#include <thread>

class SocketPrinter {
public:
    // Starts listening; port() is 0 where no port could be had.
    explicit SocketPrinter(QString file);
    SocketPrinter(const SocketPrinter&) = delete;
    SocketPrinter& operator=(const SocketPrinter&) = delete;
    ~SocketPrinter();

    int port() const { return mPort; }
    // What a queue names as its device to hand its jobs here.
    QString deviceUri() const;

private:
    void serve();
    // Reads one job until the sender has sent it all; false where this stops first.
    bool receive(const FileDescriptor& connection, QByteArray& job) const;

    const QString mFile;
    FileDescriptor mListening;
    int mPort = 0;
    std::atomic<bool> mStopping{false};
    std::thread mThread;
};
