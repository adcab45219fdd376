#pragma once

#include <QRegularExpression>
#include <QStringList>
#include <QtGlobal>

// Collects the debug log's lines while it exists.
class LogCapture
{
public:
    LogCapture()
    {
        s_lines().clear();
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines() const { return s_lines(); }

private:
    static QStringList &s_lines()
    {
        static QStringList lines;
        return lines;
    }
    static void handle(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        s_lines() << message;
    }

    QtMessageHandler m_previous = nullptr;
};

// The captured lines without the line each price lookup ends with ("item CODE: OUTCOME in N
// ms"), whose time differs from run to run, for tests about the request's own lines.
inline QStringList requestLines(const LogCapture &log)
{
    static const QRegularExpression lookupEnd(QStringLiteral("^item .*: [a-z ]+ in \\d+ ms$"));
    QStringList lines = log.lines();
    lines.removeIf([](const QString &line) { return lookupEnd.match(line).hasMatch(); });
    return lines;
}
