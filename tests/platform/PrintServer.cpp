/*
 * Sets up a cupsd out of one folder and drives it with command-line tools and libcups, so that a
 * test can print and read back the PDF a queue wrote. The first constructor checks its needs,
 * writes the configuration, starts the daemon and polls it; a step that fails leaves its reason in
 * mUnavailable and ends the set-up. Add a queue before printing to it, and call waitForJobs()
 * before pages() or paper(). Commands find the server through their environment, whereas jobs()
 * and lastJobMedia() depend on useServer() having pointed libcups at it.
 */
#include "tests/platform/PrintServer.h"

#include "tests/platform/SocketPrinter.h"
#include "tests/platform/TestTime.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <cups/cups.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString serverProgram = QStringLiteral("/usr/sbin/cupsd");
const QString driver = QStringLiteral("/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd");
const QString filters = QStringLiteral("/usr/lib/cups/filter/pdftopdf");
constexpr int startMs = TestTime::scaled(20000);
constexpr int jobMs = TestTime::scaled(60000);
constexpr int commandMs = TestTime::scaled(30000);

// Opening for writing empties an existing file. The length is compared in UTF-8 bytes, which can
// be more than the characters of the text, and a short write counts as a failure.
bool writeText(const QString& path, const QString& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) == text.toUtf8().size();
}

// The Listen line, the commands and libcups all take the socket's place from here, so a second
// process can find the server from the folder alone.
QString socketIn(const QString& folder)
{
    return folder + QStringLiteral("/run/cups.sock");
}
} // namespace

// mOwn is set even when a later step fails, so the destructor also looks at the process's state.
// mOwnFolder is declared before mFolder and so already has its path here.
PrintServer::PrintServer() : mFolder(mOwnFolder.path()), mOwn(true)
{
    for (const QString& needed : {serverProgram, driver, filters, QStringLiteral("/usr/sbin/lpadmin"),
                                  QStringLiteral("/usr/bin/pdftotext"), QStringLiteral("/usr/bin/pdfinfo")}) {
        if (!QFileInfo::exists(needed)) {
            mUnavailable = needed + QStringLiteral(" is missing (scripts/install-deps.sh installs it)");
            return;
        }
    }
    // The server runs as root and its filters as the user lp, which must reach the spool.
    if (::geteuid() != 0) {
        mUnavailable = QStringLiteral("a print server of the test's own needs root here");
        return;
    }
    const struct group* const lp = ::getgrnam("lp");
    if (!lp) {
        mUnavailable = QStringLiteral("the print server's group lp is missing");
        return;
    }
    const QDir dir(mFolder);
    // Making spool/tmp makes spool on the way. The folders run and out must exist before their
    // modes are set below.
    for (const char* sub : {"etc", "spool/tmp", "cache", "state", "log", "out", "run"})
        dir.mkpath(QString::fromLatin1(sub));
    // The server acts as root on any request its socket takes (a queue may write any file), so the
    // socket is in a folder of root's alone: only this process and the commands it runs reach it, and
    // the filters do not need it. The server gives lp the folders its filters need as it starts; lp
    // may pass through this one and no other user may. The queues' files, which the server opens as
    // root, are in a folder of root's too, where no one else can put a link in their place.
    const auto setMode = [](const QString& path, mode_t mode) {
        return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
    };
    if (::chown(QFile::encodeName(mFolder).constData(), 0, lp->gr_gid) != 0 || !setMode(mFolder, 0710) ||
        !setMode(dir.filePath(QStringLiteral("run")), 0700) || !setMode(dir.filePath(QStringLiteral("out")), 0700)) {
        mUnavailable = QStringLiteral("the server's folder could not be closed to other users: ") + mFolder;
        return;
    }
    const QString conf = dir.filePath(QStringLiteral("etc/cupsd.conf"));
    const QString files = dir.filePath(QStringLiteral("etc/cups-files.conf"));
    const bool written =
        writeText(conf, QStringLiteral("LogLevel info\nListen %1\nBrowsing No\nWebInterface No\n"
                                       "DefaultAuthType None\n<Location />\n  Order allow,deny\n  Allow all\n"
                                       "</Location>\n<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                                       "  </Limit>\n</Policy>\n")
                            .arg(socketIn(mFolder))) &&
        writeText(files, QStringLiteral("ServerRoot %1/etc\nStateDir %1/state\nCacheDir %1/cache\n"
                                        "RequestRoot %1/spool\nTempDir %1/spool/tmp\nAccessLog %1/log/access_log\n"
                                        "ErrorLog %1/log/error_log\nPageLog %1/log/page_log\n"
                                        "ServerBin /usr/lib/cups\nDataDir /usr/share/cups\nFileDevice Yes\n"
                                        "User lp\nGroup lp\nSystemGroup root\n")
                             .arg(mFolder));
    if (!written) {
        mUnavailable = QStringLiteral("the server's configuration could not be written in ") + mFolder;
        return;
    }
    // cupsd's error output joins its standard output, so the readAll() of the failure message
    // below has both.
    mServer.setProcessChannelMode(QProcess::MergedChannels);
    // With -f cupsd stays in the foreground, so mServer is the daemon itself and can be watched
    // and ended; otherwise it would fork and the process started here would exit.
    mServer.start(serverProgram, {QStringLiteral("-f"), QStringLiteral("-c"), conf, QStringLiteral("-s"), files});
    // This tells that the program was launched, not that it answers on its socket yet, hence the
    // polling below.
    if (!mServer.waitForStarted(startMs)) {
        mUnavailable = QStringLiteral("cupsd did not start: ") + mServer.errorString();
        return;
    }
    useServer();
    // A fresh allowance, on top of the one waitForStarted() had.
    const QDeadlineTimer deadline(startMs);
    // lpstat answers whether the scheduler runs in words only.
    const auto running = [this] {
        QByteArray said;
        return run(QStringLiteral("lpstat"), {QStringLiteral("-r")}, &said) && said.contains("scheduler is running");
    };
    // The deadline is looked at after a failed try, so lpstat is asked at least once however slow
    // the start was.
    while (!running()) {
        if (deadline.hasExpired() || mServer.state() != QProcess::Running) {
            // First what cupsd printed, then the error output of the last lpstat, which run() left
            // in mLastError.
            mUnavailable = QStringLiteral("cupsd did not come up: ") + QString::fromLocal8Bit(mServer.readAll()) +
                           mLastError;
            return;
        }
        QThread::msleep(50);
    }
}

PrintServer::PrintServer(const QString& folder) : mFolder(folder)
{
    // The member made a temporary folder before this body ran; mFolder names the other process's
    // folder, so this one goes at once. mOwn stays false, which keeps the destructor from stopping
    // a server.
    mOwnFolder.remove();
    useServer();
}

PrintServer::~PrintServer()
{
    // The daemon must be gone before the members are destroyed, since mOwnFolder then deletes the
    // folder it works in. It gets commandMs to end by itself before it is killed.
    if (mOwn && mServer.state() != QProcess::NotRunning) {
        mServer.terminate();
        if (!mServer.waitForFinished(commandMs)) {
            mServer.kill();
            mServer.waitForFinished(commandMs);
        }
    }
    // libcups goes back to the server the environment names, or the system's.
    qunsetenv("CUPS_SERVER");
    cupsSetServer(nullptr);
}

// This changes settings outside the object: where several servers are made, the last one made is
// the one libcups asks.
void PrintServer::useServer() const
{
    qputenv("CUPS_SERVER", QFile::encodeName(socketIn(mFolder)));
    // libcups keeps the server it first used; this also drops its connection there.
    cupsSetServer(QFile::encodeName(socketIn(mFolder)).constData());
}

// Each call overwrites mLastError, also one that succeeds, so it tells a reason only right after a
// false.
bool PrintServer::run(const QString& program, const QStringList& arguments, QByteArray* output) const
{
    return run(program, arguments, socketIn(mFolder), output, &mLastError);
}

bool PrintServer::run(const QString& program, const QStringList& arguments, const QString& server, QByteArray* output,
                      QString* error)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CUPS_SERVER"), server);
    process.setProcessEnvironment(environment);
    // Callers parse the standard output, so warnings must not be mixed into it.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, arguments);
    // Also false when the program could not be started. Output is gathered during the wait, so a
    // long text does not block the program on a full pipe.
    if (!process.waitForFinished(commandMs)) {
        process.kill();
        process.waitForFinished(commandMs);
        *error = program + QStringLiteral(" did not finish");
        return false;
    }
    if (output)
        *output = process.readAllStandardOutput();
    *error = QString::fromLocal8Bit(process.readAllStandardError());
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString PrintServer::outputOf(const QString& queue) const
{
    return mFolder + QStringLiteral("/out/") + queue + QStringLiteral(".pdf");
}

bool PrintServer::addQueue(const QString& name, bool accepting)
{
    // -E must come after -p: there it enables the queue and lets it accept jobs, whereas before -p
    // it asks for encryption.
    if (!run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), name, QStringLiteral("-v"),
                                         QStringLiteral("file://") + outputOf(name), QStringLiteral("-P"), driver,
                                         QStringLiteral("-E")}))
        return false;
    // The -E above made the queue accept jobs, so one that refuses them takes a second command.
    return accepting || run(QStringLiteral("cupsreject"), {name});
}

bool PrintServer::addRawQueue(const QString& name)
{
    // The printer comes before the queue, whose device address needs the port it got.
    auto printer = std::make_unique<SocketPrinter>(outputOf(name));
    if (printer->port() == 0) {
        mLastError = QStringLiteral("no port for the raw queue's printer");
        return false;
    }
    if (!run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), name, QStringLiteral("-v"), printer->deviceUri(),
                                         QStringLiteral("-E")}))
        return false;
    // Kept until this object ends, as the queue goes on sending its jobs there; on the failures
    // above the printer is dropped with its pointer.
    mSocketPrinters.push_back(std::move(printer));
    return true;
}

QString PrintServer::socket() const
{
    return socketIn(mFolder);
}

QString PrintServer::pdfDriver()
{
    return driver;
}

bool PrintServer::makeDefault(const QString& name)
{
    return run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), name});
}

// Takes the queue from the server alone; its PDF file stays, and so does a raw queue's entry in
// mSocketPrinters.
bool PrintServer::removeQueue(const QString& name)
{
    return run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), name});
}

std::vector<PrintServer::Job> PrintServer::jobs(const QString& queue) const
{
    cups_job_t* list = nullptr;
    // The 0 asks for the jobs of all users, not just this one's. A failed request gives -1, so the
    // loop is passed over and the answer is empty, as for a queue without jobs.
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &list, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    std::vector<Job> found;
    for (int i = 0; i < count; ++i)
        found.push_back(Job{QString::fromUtf8(list[i].title), static_cast<int>(list[i].state)});
    cupsFreeJobs(count, list);
    // The server lists every job by its number, the oldest first.
    return found;
}

QString PrintServer::lastJobMedia(const QString& queue) const
{
    cups_job_t* list = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &list, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    // Job numbers start at 1, so 0 stands for no job. Of the jobs 3, 5 and 4 the newest is 5,
    // whatever their order in the list.
    int newest = 0;
    for (int i = 0; i < count; ++i)
        newest = std::max(newest, list[i].id);
    cupsFreeJobs(count, list);
    if (newest == 0)
        return {};
    // The list of jobs gives none of a job's own attributes: they are asked for one job at a time.
    ipp_t* const request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr,
                 QStringLiteral("ipp://localhost/jobs/%1").arg(newest).toUtf8().constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "media");
    // cupsDoRequest() frees the request, so just the response is left to delete.
    ipp_t* const response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    // IPP_TAG_ZERO takes the attribute whatever its value type, as media may be a keyword or a
    // name.
    ipp_attribute_t* const media = response ? ippFindAttribute(response, "media", IPP_TAG_ZERO) : nullptr;
    // The string belongs to the response, so it is copied before that is deleted.
    const QString name = media ? QString::fromUtf8(ippGetString(media, 0, nullptr)) : QString();
    ippDelete(response);
    return name;
}

bool PrintServer::waitForJobs(const QString& queue) const
{
    const QDeadlineTimer deadline(jobMs);
    for (;;) {
        const std::vector<Job> all = jobs(queue);
        // Cancelled and aborted jobs count as done too: states 9 and 8 end the wait, 9 and 5 do
        // not. A queue without jobs is done at once, so the job must have been handed in before
        // the call.
        if (std::all_of(all.begin(), all.end(), [](const Job& job) { return job.state >= IPP_JSTATE_CANCELED; }))
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
}

QStringList PrintServer::pages(const QString& queue) const
{
    QByteArray text;
    if (!QFileInfo::exists(outputOf(queue)) ||
        !run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), outputOf(queue), QStringLiteral("-")}, &text))
        return {};
    // "A b\f\fC\f" splits into "A b", "", "C" and "". The last piece is dropped below, while the
    // blank second side stays and keeps the sides' numbering.
    QStringList sides = QString::fromUtf8(text).split(u'\f');
    // Every side ends with a form feed.
    if (!sides.isEmpty() && sides.back().trimmed().isEmpty())
        sides.removeLast();
    for (QString& side : sides)
        side.remove(QRegularExpression(QStringLiteral("\\s")));
    return sides;
}

QString PrintServer::paper(const QString& queue) const
{
    const QString size = pdfInfo(outputOf(queue), QStringLiteral("Page size"));
    // From "419.53 x 595.28 pts (A5)" this takes "A5"; a size without a name in brackets at its
    // end gives an empty string.
    return QRegularExpression(QStringLiteral("\\((\\w+)\\)$")).match(size).captured(1);
}

QString PrintServer::pdfInfo(const QString& file, const QString& field)
{
    QByteArray info;
    QString error;
    // pdfinfo reads a file and needs no server, so none is named. Its error text is dropped, and
    // mLastError stays as it was.
    if (!QFileInfo::exists(file) || !run(QStringLiteral("pdfinfo"), {file}, QString(), &info, &error))
        return {};
    for (const QString& line : QString::fromUtf8(info).split(u'\n')) {
        // The colon makes the whole field name match: "Page" does not find the line "Page size:".
        if (line.startsWith(field + u':'))
            return line.mid(field.size() + 1).trimmed();
    }
    return {};
}

// Call it before printing again to a queue, or pages() could read the earlier job's file should
// the new one write none.
void PrintServer::clearOutput(const QString& queue) const
{
    QFile::remove(outputOf(queue));
}
