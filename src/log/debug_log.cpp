#include "log/debug_log.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <atomic>
#include <chrono>
#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace
{
// The installed file and the handler it displaced. The handler can run on any thread, so the
// file is looked up and used under this mutex, which the destructor also takes.
std::mutex g_installMutex;
LogFile *g_installed = nullptr;
QtMessageHandler g_previous = nullptr;
std::atomic<quint64> g_droppedTotal { 0 };

const char *levelPrefix(QtMsgType type)
{
    switch (type) {
    case QtWarningMsg:
        return "warning: ";
    case QtCriticalMsg:
        return "critical: ";
    case QtFatalMsg:
        return "fatal: ";
    default:
        return "";
    }
}

void teeToLogFile(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        std::lock_guard lock(g_installMutex);
        if (g_installed) {
            g_installed->append(QLatin1String(levelPrefix(type)) + message);
            // The process ends right after a fatal message: its line must be on disk first.
            if (type == QtFatalMsg)
                g_installed->flush();
        }
    }
    if (g_previous)
        g_previous(type, context, message);
}

// Local time with its UTC offset. The conversion asks the C library for the zone, which looks
// at /etc/localtime each time: done on the writer thread, not by the thread that logs.
QString timestamp(qint64 msecsSinceEpoch)
{
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch);
    return at.toOffsetFromUtc(at.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

QByteArray fileLine(qint64 msecsSinceEpoch, const QString &line)
{
    return (timestamp(msecsSinceEpoch) + u' ' + line + u'\n').toUtf8();
}
} // namespace

#ifdef Q_OS_WIN
namespace
{
QtMessageHandler g_debuggerOutput = nullptr;

// In UTF-8, as the log file and other systems have it (Qt's own would write the ANSI code page).
void alsoToStandardError(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QByteArray line = qFormatLogMessage(type, context, message).toUtf8() + '\n';
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stderr);
    std::fflush(stderr);
    if (g_debuggerOutput)
        g_debuggerOutput(type, context, message);
}
} // namespace
#endif

void logToRedirectedStandardError()
{
#ifdef Q_OS_WIN
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if (!GetConsoleWindow() && err && err != INVALID_HANDLE_VALUE
        && GetFileType(err) != FILE_TYPE_UNKNOWN)
        g_debuggerOutput = qInstallMessageHandler(alsoToStandardError);
#endif
}

void debugLog(const QString &line)
{
    qDebug().noquote() << line;
}

QString logFilePath()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return dir.isEmpty() ? QString() : QDir(dir).filePath(QStringLiteral("kiosk.log"));
}

QStringList LogFile::rotatedPaths(const QString &path, int keptFiles)
{
    QStringList paths;
    for (int i = 1; i <= keptFiles; ++i)
        paths << path + u'.' + QString::number(i);
    return paths;
}

LogFile::LogFile(QString path, qint64 maxBytes, int keptFiles)
    : m_path(std::move(path))
    , m_maxBytes(maxBytes)
    , m_keptFiles(keptFiles)
    , m_thread([this] { run(); })
{
}

LogFile::~LogFile()
{
    {
        std::lock_guard lock(g_installMutex);
        if (g_installed == this) {
            qInstallMessageHandler(g_previous);
            g_installed = nullptr;
            g_previous = nullptr;
        }
    }
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

quint64 LogFile::droppedLinesTotal()
{
    return g_droppedTotal.load(std::memory_order_relaxed);
}

void LogFile::install()
{
    std::lock_guard lock(g_installMutex);
    if (g_installed == this)
        return;
    g_installed = this;
    g_previous = qInstallMessageHandler(teeToLogFile);
}

void LogFile::append(const QString &line)
{
    // Only the time is taken here, on the caller's thread (often the UI thread, on a scan's
    // way to the screen); the writer makes the line of the file.
    QueuedLine queued { QDateTime::currentMSecsSinceEpoch(), line };
    // Counted as the memory the queued text takes (UTF-16): that is what the bound keeps.
    const std::size_t bytes = std::size_t(line.size()) * sizeof(QChar) + timestampBytes;
    {
        std::lock_guard lock(m_mutex);
        if (m_queuedBytes + bytes > maxQueuedBytes) {
            ++m_dropped;
            g_droppedTotal.fetch_add(1, std::memory_order_relaxed);
            return;
        }
        m_queuedBytes += bytes;
        m_queue.push_back(std::move(queued));
    }
    m_wake.notify_one();
}

void LogFile::flush()
{
    std::unique_lock lock(m_mutex);
    // Bounded: a stalled disk must not hold up a process that is about to end.
    m_drained.wait_for(lock, std::chrono::seconds(2),
        [this] { return (m_queue.empty() && !m_writing) || m_stop; });
}

void LogFile::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        if (m_queue.empty() && m_stop)
            break;
        std::deque<QueuedLine> batch;
        batch.swap(m_queue);
        m_queuedBytes = 0;
        const std::size_t dropped = std::exchange(m_dropped, 0);
        m_writing = true;
        lock.unlock();
        if (dropped > 0) {
            writeLine(fileLine(QDateTime::currentMSecsSinceEpoch(),
                QStringLiteral("%1 log lines were dropped: the log file could not keep up")
                    .arg(dropped)));
        }
        for (const QueuedLine &line : batch)
            writeLine(fileLine(line.msecsSinceEpoch, line.text));
        lock.lock();
        m_writing = false;
        m_drained.notify_all();
    }
    m_file.reset();
}

bool LogFile::openFile()
{
    if (m_file && m_file->isOpen())
        return true;
    if (m_path.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    auto file = std::make_unique<QFile>(m_path);
    const bool existed = file->exists();
    // Unbuffered: every line goes to the operating system at once, not at some later flush.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return false;
    if (!existed)
        file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_size = file->size();
    m_rotateAt = m_maxBytes;
    m_file = std::move(file);
    return true;
}

void LogFile::writeLine(const QByteArray &line)
{
    if (!openFile())
        return; // no folder or no permission: the debug log still has the line
    if (m_size > 0 && m_size + line.size() > m_rotateAt) {
        rotate();
        if (!openFile())
            return;
    }
    const qint64 written = m_file->write(line);
    if (written > 0)
        m_size += written;
    if (written != line.size())
        m_file.reset(); // opened afresh for the next line
}

void LogFile::rotate()
{
    m_file.reset();
    const QStringList old = rotatedPaths(m_path, m_keptFiles);
    bool moved = old.isEmpty() ? QFile::remove(m_path) : true;
    if (!old.isEmpty()) {
        QFile::remove(old.constLast());
        for (qsizetype i = old.size() - 1; i > 0; --i) {
            if (QFile::exists(old[i - 1]))
                QFile::rename(old[i - 1], old[i]);
        }
        moved = QFile::rename(m_path, old.constFirst());
    }
    if (!openFile())
        return;
    // A reader can keep the file from being renamed (on Windows): go on in the same file and
    // try again after another slice, rather than at every line.
    if (!moved)
        m_rotateAt = m_size + m_maxBytes / 16;
}
