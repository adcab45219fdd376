#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <QTest>

// The built kiosk run as a child process, with its standard error (where its log lines go)
// collected as it arrives.
class Kiosk
{
public:
    static constexpr int endWithinMs = 30000;

    // extraEnvironment: NAME=value entries added to this process's environment.
    explicit Kiosk(const QStringList &arguments, const QStringList &extraEnvironment = {})
    {
        m_process.setProgram(QStringLiteral(PC_BINARY_DIR "/src/price-checker"));
        m_process.setArguments(arguments);
        if (!extraEnvironment.isEmpty())
            m_process.setEnvironment(QProcess::systemEnvironment() + extraEnvironment);
        m_process.start();
    }

    ~Kiosk()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(endWithinMs);
        }
    }

    QProcess &process() { return m_process; }
    qint64 pid() const { return m_process.processId(); }
    bool running() const { return m_process.state() != QProcess::NotRunning; }

    // What it printed on standard output so far.
    QByteArray output()
    {
        m_output += m_process.readAllStandardOutput();
        return m_output;
    }

    // Its log lines so far.
    QStringList lines()
    {
        m_log += m_process.readAllStandardError();
        return QString::fromUtf8(m_log).split(QLatin1Char('\n'));
    }

    // Waits until the kiosk has ended by itself; its exit code, or -1 when it crashed or did
    // not end in time.
    int exitCode()
    {
        if (running() && !m_process.waitForFinished(endWithinMs))
            return -1;
        if (m_process.error() == QProcess::FailedToStart
            || m_process.exitStatus() != QProcess::NormalExit)
            return -1;
        return m_process.exitCode();
    }

    void kill()
    {
        m_process.kill();
        m_process.waitForFinished(endWithinMs);
    }

private:
    QProcess m_process;
    QByteArray m_log;
    QByteArray m_output;
};

// Runs one start of the kiosk that is expected to end, and gives its exit code (-1 as above).
inline int runKiosk(const QStringList &arguments)
{
    return Kiosk(arguments).exitCode();
}
