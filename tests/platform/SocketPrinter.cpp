#include "tests/platform/SocketPrinter.h"

#include <QByteArray>
#include <QFile>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <utility>

namespace {
// How long a wait for a connection or for data lasts before the stop is looked at again.
constexpr int pollMs = 100;

// Whether the descriptor has something to read (or its end) before the wait is over.
bool readable(const FileDescriptor& descriptor)
{
    pollfd waiting{descriptor.get(), POLLIN, 0};
    return ::poll(&waiting, 1, pollMs) > 0;
}
} // namespace

SocketPrinter::SocketPrinter(QString file) : mFile(std::move(file)), mListening(::socket(AF_INET, SOCK_STREAM, 0))
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (!mListening.isOpen() || ::bind(mListening.get(), reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(mListening.get(), 4) != 0 ||
        ::getsockname(mListening.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    mPort = ntohs(address.sin_port);
    mThread = std::thread([this] { serve(); });
}

SocketPrinter::~SocketPrinter()
{
    mStopping = true;
    if (mThread.joinable())
        mThread.join();
}

QString SocketPrinter::deviceUri() const
{
    return QStringLiteral("socket://127.0.0.1:%1").arg(mPort);
}

void SocketPrinter::serve()
{
    while (!mStopping) {
        if (!readable(mListening))
            continue;
        const FileDescriptor connection(::accept(mListening.get(), nullptr, nullptr));
        QByteArray job;
        if (!connection.isOpen() || !receive(connection, job))
            continue;
        // The file is whole before the connection closes, and so before the queue calls the job done.
        QFile out(mFile);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            out.write(job);
    }
}

bool SocketPrinter::receive(const FileDescriptor& connection, QByteArray& job) const
{
    char block[64 * 1024];
    while (!mStopping) {
        if (!readable(connection))
            continue;
        const ssize_t got = ::read(connection.get(), block, sizeof block);
        if (got < 0)
            return false;
        // The sender closes its side once the job is sent.
        if (got == 0)
            return true;
        job.append(block, got);
    }
    return false;
}
