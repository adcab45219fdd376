#pragma once

#include <QStringList>
#include <QtGlobal>

// Collects the debug log's lines while it exists. A QML engine's warnings still go on to the
// handler it replaced as well, so that QTest can fail on an unexpected one.
class LogCapture
{
public:
    LogCapture()
    {
        s_lines().clear();
        m_previous = qInstallMessageHandler(&LogCapture::handle);
        if (m_previous != &LogCapture::handle)
            s_previous() = m_previous;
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
    static QtMessageHandler &s_previous()
    {
        static QtMessageHandler previous = nullptr;
        return previous;
    }
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        s_lines() << message;
        const QLatin1String file(context.file ? context.file : "");
        if (type == QtWarningMsg && file.endsWith(QLatin1String(".qml")) && s_previous())
            s_previous()(type, context, message);
    }

    QtMessageHandler m_previous = nullptr;
};
