#include <QTest>

#include "platform/debug_log.h"

namespace {
QStringList g_lines;
void capture(QtMsgType, const QMessageLogContext &, const QString &msg)
{
    g_lines << msg;
}
} // namespace

// The system's log texts must reach the log exactly, without quotes or escapes.
class TestDebugLog : public QObject
{
    Q_OBJECT
private slots:
    void writesPlainLines()
    {
        g_lines.clear();
        auto *previous = qInstallMessageHandler(capture);
        debugLog(QStringLiteral("barcode: \"4 7\" кириллица"));
        debugLog(QString());
        qInstallMessageHandler(previous);
        QCOMPARE(g_lines, QStringList({QStringLiteral("barcode: \"4 7\" кириллица"), QString()}));
    }
};

QTEST_GUILESS_MAIN(TestDebugLog)
#include "tst_debug_log.moc"
