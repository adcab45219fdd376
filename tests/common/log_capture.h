#pragma once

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
