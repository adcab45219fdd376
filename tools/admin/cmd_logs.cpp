#include "admin_command.h"
#include "log/debug_log.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QThread>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#include <algorithm>
#include <cstdio>
#include <optional>

namespace
{
// More than the kiosk ever lets one file grow; a larger file is read from this far before its
// end, so that a stray huge file cannot exhaust memory.
constexpr qint64 maxBytesReadPerFile = 8 * 1024 * 1024;
constexpr int followPollMs = 250;

const char usage[] = "logs [-n N] [--follow]\n"
                     "                        print the kiosk's log file";

QByteArray readTail(QFile &file)
{
    if (file.size() > maxBytesReadPerFile)
        file.seek(file.size() - maxBytesReadPerFile);
    return file.read(maxBytesReadPerFile);
}

// The old files, oldest first, then the current one (already open) up to its end, as one text.
QByteArray readAll(const QString &path, QFile &current)
{
    QByteArray all;
    QStringList old = LogFile::rotatedPaths(path);
    std::reverse(old.begin(), old.end());
    for (const QString &p : old) {
        QFile file(p);
        if (file.open(QIODevice::ReadOnly))
            all += readTail(file);
    }
    if (current.isOpen())
        all += readTail(current);
    return all;
}

// The last `count` lines of the text (the last one may lack its line end).
QByteArray lastLines(const QByteArray &text, qint64 count)
{
    qsizetype from = text.endsWith('\n') ? text.size() - 1 : text.size();
    for (qint64 i = 0; i < count; ++i) {
        if (from <= 0)
            return text;
        from = text.lastIndexOf('\n', from - 1);
        if (from < 0)
            return text;
    }
    return count == 0 ? QByteArray() : text.mid(from + 1);
}

void write(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

// True when the name now stands for another file than the one open: the kiosk has rotated.
bool replaced(const QString &path, const QFile &open)
{
    const QFileInfo named(path);
    if (!named.exists() || named.size() < open.pos())
        return true;
#ifdef Q_OS_UNIX
    struct stat byName {
    };
    struct stat byHandle {
    };
    return ::stat(QFile::encodeName(path).constData(), &byName) == 0
        && ::fstat(open.handle(), &byHandle) == 0
        && (byName.st_ino != byHandle.st_ino || byName.st_dev != byHandle.st_dev);
#else
    // Here a file open for reading cannot be renamed, so it is not rotated while followed.
    return false;
#endif
}

// Prints what is added to the log from the open file's position on, across rotations, until
// the process is ended.
[[noreturn]] void follow(const QString &path, QFile &file)
{
    for (;;) {
        if (!file.isOpen())
            file.open(QIODevice::ReadOnly); // from its start: all of a new file is new
        if (file.isOpen()) {
            write(file.readAll());
            if (replaced(path, file)) {
                write(file.readAll()); // what the kiosk wrote just before it rotated
                file.close();
                continue;
            }
        }
        QThread::msleep(followPollMs);
    }
}

int run(const QStringList &args)
{
    QTextStream err(stderr);
    std::optional<qint64> count;
    bool following = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == u"--follow" || args[i] == u"-f") {
            following = true;
        } else if (args[i] == u"-n" && i + 1 < args.size()) {
            bool ok = false;
            count = args[++i].toLongLong(&ok);
            if (!ok || *count < 0) {
                err << "-n wants a number of lines (0 or more)\n";
                return exitUsage;
            }
        } else {
            err << "usage: price-checker-admin " << usage << "\n";
            return exitUsage;
        }
    }
    const QString path = logFilePath();
    if (path.isEmpty()) {
        err << "This platform names no application data folder, so there is no log file.\n";
        return 1;
    }
    QFile current(path);
    if (!current.open(QIODevice::ReadOnly) && !following) {
        err << "No log file yet: " << path << "\n";
        return 1;
    }
    QByteArray text = readAll(path, current);
    if (count)
        text = lastLines(text, *count);
    write(text);
    if (following)
        follow(path, current);
    return 0;
}

const AdminCommand command("logs", usage, run,
    "Prints the kiosk's log file, kiosk.log in this user's application data folder, after the\n"
    "three files kept from earlier rotations (kiosk.log.3 .. kiosk.log.1): oldest line first.\n"
    "  -n N       only the last N lines\n"
    "  --follow   then keep printing lines as the kiosk writes them (end with Ctrl+C)\n"
    "Exit codes: 0 printed; 1 there is no log file yet; 64 wrong arguments.\n");
} // namespace
