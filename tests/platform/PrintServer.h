#pragma once

// A print server (cupsd) of the test's own: its configuration, spool, logs and socket in a
// temporary folder, reached through that socket alone, by root alone (the test's process and the
// commands it runs; its filters, run as lp, reach the folders they need but not the socket). For as
// long as it lives, libcups in this process (and so Qt's print dialog and the program's print jobs)
// and the commands it runs use it.
// Its queues have the generic PDF driver, whose filters take page sets, reverse order, two-sided
// printing and the paper, and write what would reach the paper to a PDF file of the queue's own; a
// raw queue has no driver and hands each job as it came to a printer of the test's own on the network
// (SocketPrinter), which writes it to the queue's file.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

class SocketPrinter;

class PrintServer {
public:
    // Starts a server; unavailable() says why none could be had here.
    PrintServer();
    // Uses the server another process of the test started in the folder, without stopping it.
    explicit PrintServer(const QString& folder);
    PrintServer(const PrintServer&) = delete;
    PrintServer& operator=(const PrintServer&) = delete;
    ~PrintServer();

    QString unavailable() const { return mUnavailable; }
    QString folder() const { return mFolder; }
    // What CUPS_SERVER names for another process to use it.
    QString socket() const;
    // The generic PDF driver its queues have, as lpadmin takes it.
    static QString pdfDriver();

    // Adds a queue that writes its jobs to its file; one that refuses jobs where accepting is false.
    // False, with the reason in lastError().
    bool addQueue(const QString& name, bool accepting = true);
    // Adds a queue without a driver, whose jobs reach its file as they come.
    bool addRawQueue(const QString& name);
    bool removeQueue(const QString& name);
    // Makes the queue the one the print dialog offers first.
    bool makeDefault(const QString& name);
    QString lastError() const { return mLastError; }

    struct Job {
        QString title;
        // IPP's job state: 9 completed, 8 aborted, 7 cancelled; below 7 not done.
        int state = 0;
    };
    // Every job the queue was given, done or not, oldest first.
    std::vector<Job> jobs(const QString& queue) const;
    // The paper (media) the queue's newest job asked for; empty where it has no job or named none.
    QString lastJobMedia(const QString& queue) const;
    // Waits, for a bounded time, until every job of the queue is done; false when one is not.
    bool waitForJobs(const QString& queue) const;

    // What reached the paper in the queue's last job: each side's text, blanks taken out ("" for a
    // blank side); nothing when no job wrote its file.
    QStringList pages(const QString& queue) const;
    // The paper's name as pdfinfo gives it ("A5", "letter"); empty when no job wrote the file.
    QString paper(const QString& queue) const;
    // A field of a PDF file's information ("Title", "Page size") as pdfinfo gives it; empty where it
    // has none.
    static QString pdfInfo(const QString& file, const QString& field);
    // Forgets what the queue's last job wrote.
    void clearOutput(const QString& queue) const;
    // The PDF file the queue's last job wrote, as it would reach the paper.
    QString outputOf(const QString& queue) const;

private:
    bool run(const QString& program, const QStringList& arguments, QByteArray* output = nullptr) const;
    static bool run(const QString& program, const QStringList& arguments, const QString& server, QByteArray* output,
                    QString* error);
    void useServer() const;

    QTemporaryDir mOwnFolder;
    QString mFolder;
    QProcess mServer;
    bool mOwn = false;
    QString mUnavailable;
    mutable QString mLastError;
    // The devices of the raw queues.
    std::vector<std::unique_ptr<SocketPrinter>> mSocketPrinters;
};
