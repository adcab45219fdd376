#pragma once

#include <QString>
#include <QStringList>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

class QFile;

// Writes one plain line to the platform's debug log: standard error here, the debugger
// output on Windows. No prefix and no category, so the texts appear exactly as written.
// Tests capture the lines with a Qt message handler.
void debugLog(const QString &line);

// On Windows Qt sends a program's messages to the debugger unless a console is attached: this
// sends them to standard error as well when that is redirected to a pipe or a file (a
// supervisor, a support script, a test), as elsewhere. Call before the first message.
void logToRedirectedStandardError();

// The kiosk's log file: kiosk.log in this user's application data folder (beside the
// settings). Empty when the platform names no such folder.
QString logFilePath();

// The log file of a running kiosk. Once installed, every message of the process (debugLog
// lines and Qt's own warnings) still reaches the platform's debug log and is also appended to
// the file, one line each, after a local timestamp with its UTC offset. A writer thread does
// the file work, so the UI thread never waits for the disk; each line is handed to the
// operating system with its own write, so the lines before a crash are in the file. At
// maxBytes the file is rotated: kiosk.log becomes kiosk.log.1, and so on up to keptFiles old
// files. Should the disk fall far behind, lines beyond maxQueuedBytes are dropped and a line
// in the file says how many.
class LogFile
{
public:
    static constexpr qint64 defaultMaxBytes = 1024 * 1024;
    static constexpr int defaultKeptFiles = 3;
    static constexpr std::size_t maxQueuedBytes = 4 * 1024 * 1024;

    explicit LogFile(
        QString path, qint64 maxBytes = defaultMaxBytes, int keptFiles = defaultKeptFiles);
    // Uninstalls itself, then writes what is queued before it returns.
    ~LogFile();
    LogFile(const LogFile &) = delete;
    LogFile &operator=(const LogFile &) = delete;

    // Makes this the file that every message of the process also goes to, until destroyed.
    void install();

    // Queues one line, timestamped now; from any thread.
    void append(const QString &line);
    // Waits until every line queued so far is written (or the writer has given up on it).
    void flush();

    const QString &path() const { return m_path; }

    // Lines dropped by every log file of the process since it started.
    static quint64 droppedLinesTotal();

    // The old files, newest first: path.1 .. path.N.
    static QStringList rotatedPaths(const QString &path, int keptFiles = defaultKeptFiles);

private:
    void run();
    void writeLine(const QByteArray &line);
    bool openFile();
    void rotate();

    const QString m_path;
    const qint64 m_maxBytes;
    const int m_keptFiles;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_drained;
    // A line as queued: when it was logged and its text, made into the file's line by the
    // writer.
    struct QueuedLine {
        qint64 msecsSinceEpoch;
        QString text;
    };
    // What a timestamp adds to a queued line, for the bound ("2027-01-04T00:35:06.852+05:00 ").
    static constexpr std::size_t timestampBytes = 30;

    std::deque<QueuedLine> m_queue;
    std::size_t m_queuedBytes = 0;
    std::size_t m_dropped = 0;
    bool m_writing = false;
    bool m_stop = false;

    // Writer thread only.
    std::unique_ptr<QFile> m_file;
    qint64 m_size = 0;
    qint64 m_rotateAt = 0;

    std::thread m_thread;
};
