#include "admin_command.h"
#include "log/debug_log.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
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

const char usage[] = "logs [-n N] [--since WHEN] [--errors] [--follow]\n"
                     "                        print the kiosk's log file";

// Which lines to print: from a time on, and only those that tell of a failure.
struct LineFilter {
    std::optional<QDateTime> since;
    bool errorsOnly = false;

    bool active() const { return since || errorsOnly; }

    // A line without a timestamp of its own (a message of several lines) goes with the line
    // before it.
    bool keeps(const QByteArray &line, bool &previousKept) const
    {
        bool kept = previousKept;
        const qsizetype space = line.indexOf(' ');
        const QDateTime at = space > 0
            ? QDateTime::fromString(QString::fromLatin1(line.left(space)), Qt::ISODateWithMs)
            : QDateTime();
        if (at.isValid()) {
            kept = !since || at >= *since;
            if (kept && errorsOnly)
                kept = isError(line.mid(space + 1));
        }
        previousKept = kept;
        return kept;
    }

    static bool isError(const QByteArray &text)
    {
        static const char *const marks[] = { " --> error --> ", "error", "cannot", "could not",
            "failed", "refused", "refuses", "not saved", "not used", "cut off", "stopped" };
        const QByteArray lower = text.toLower();
        for (const char *mark : marks) {
            if (lower.contains(mark))
                return true;
        }
        return false;
    }

    QByteArray apply(const QByteArray &text, bool &previousKept) const
    {
        if (!active())
            return text;
        QByteArray kept;
        qsizetype from = 0;
        while (from < text.size()) {
            qsizetype end = text.indexOf('\n', from);
            end = end < 0 ? text.size() : end + 1;
            const QByteArray line = text.mid(from, end - from);
            if (keeps(line, previousKept))
                kept += line;
            from = end;
        }
        return kept;
    }
};

// WHEN: a date and time as the log writes them, in this computer's time ("2027-01-04",
// "2027-01-04T09:30"), or a time ago ("30m", "2h", "1d", "90s").
std::optional<QDateTime> sinceTime(const QString &when)
{
    static const QRegularExpression ago(QStringLiteral("^(\\d{1,6})([smhd])$"));
    if (const QRegularExpressionMatch m = ago.match(when); m.hasMatch()) {
        const qint64 n = m.captured(1).toLongLong();
        const qint64 unit = m.captured(2) == u"s" ? 1
            : m.captured(2) == u"m"               ? 60
            : m.captured(2) == u"h"               ? 3600
                                                  : 86400;
        return QDateTime::currentDateTime().addSecs(-n * unit);
    }
    QDateTime at = QDateTime::fromString(when, Qt::ISODate);
    if (!at.isValid()) {
        const QDate day = QDate::fromString(when, Qt::ISODate);
        if (day.isValid())
            at = day.startOfDay();
    }
    if (!at.isValid())
        return std::nullopt;
    return at;
}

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
[[noreturn]] void follow(const QString &path, QFile &file, const LineFilter &filter)
{
    bool previousKept = true;
    QByteArray partial; // a line the kiosk has not ended yet, held back while filtering
    const auto take = [&](const QByteArray &bytes) {
        if (!filter.active()) {
            write(bytes);
            return;
        }
        partial += bytes;
        const qsizetype end = partial.lastIndexOf('\n') + 1;
        write(filter.apply(partial.left(end), previousKept));
        partial.remove(0, end);
    };
    for (;;) {
        if (!file.isOpen())
            file.open(QIODevice::ReadOnly); // from its start: all of a new file is new
        if (file.isOpen()) {
            take(file.readAll());
            if (replaced(path, file)) {
                take(file.readAll()); // what the kiosk wrote just before it rotated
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
    LineFilter filter;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == u"--follow" || args[i] == u"-f") {
            following = true;
        } else if (args[i] == u"--errors") {
            filter.errorsOnly = true;
        } else if (args[i] == u"--since" && i + 1 < args.size()) {
            filter.since = sinceTime(args[++i]);
            if (!filter.since) {
                err << "--since wants a date and time (2027-01-04T09:30) or a time ago (30m, "
                       "2h, 1d)\n";
                return exitUsage;
            }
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
    bool previousKept = true;
    QByteArray text = filter.apply(readAll(path, current), previousKept);
    if (count)
        text = lastLines(text, *count);
    write(text);
    if (following)
        follow(path, current, filter);
    return 0;
}

const AdminCommand command("logs", usage, run,
    "Prints the kiosk's log file, kiosk.log in this user's application data folder, after the\n"
    "three files kept from earlier rotations (kiosk.log.3 .. kiosk.log.1): oldest line first.\n"
    "  -n N          only the last N lines (of those the options below keep)\n"
    "  --since WHEN  only lines from WHEN on: a date and time in this computer's time\n"
    "                (2027-01-04, 2027-01-04T09:30) or a time ago (90s, 30m, 2h, 1d)\n"
    "  --errors      only lines that tell of a failure (an error, something that cannot be\n"
    "                done, failed, was refused, not saved, cut off or stopped)\n"
    "  --follow      then keep printing lines as the kiosk writes them (end with Ctrl+C)\n"
    "Exit codes: 0 printed; 1 there is no log file yet; 64 wrong arguments.\n");
} // namespace
