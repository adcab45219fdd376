#include "log/debug_log.h"
#include "log/log_quote.h"
#include "platform/app_identity.h"
#include "user_data_home.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <thread>
#include <vector>

namespace
{
QStringList g_lines;
void capture(QtMsgType, const QMessageLogContext &, const QString &msg)
{
    g_lines << msg;
}

QStringList fileLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

// A line of the file without its timestamp, which must be a local time with its UTC offset.
QString withoutTimestamp(const QString &line)
{
    static const QRegularExpression stamp(
        QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(Z|[+-]\d\d:\d\d) )"));
    const QRegularExpressionMatch m = stamp.match(line);
    return m.hasMatch() ? line.mid(m.capturedLength()) : QStringLiteral("<no timestamp> ") + line;
}

QStringList messages(const QString &path)
{
    QStringList out;
    for (const QString &line : fileLines(path))
        out << withoutTimestamp(line);
    return out;
}
} // namespace

// The system's log texts must reach the log exactly, without quotes or escapes; the kiosk's
// log file gets each of them too, timestamped, and keeps a bounded history.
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
        QCOMPARE(g_lines, QStringList({ QStringLiteral("barcode: \"4 7\" кириллица"), QString() }));
    }

    // Outside text in a log line: up to the bound (4096 characters) whole and unmarked, past
    // it cut there and told how long it was; a code's control characters shown as their
    // pictures, the bound counted before, so that the escaped text is as long as the code.
    void quotingBound_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("whole");
        QTest::newRow("one short of the bound") << 4095 << true;
        QTest::newRow("exactly the bound") << 4096 << true;
        QTest::newRow("one past it") << 4097 << false;
        QTest::newRow("far past it") << 100000 << false;
    }

    void quotingBound()
    {
        QFETCH(int, length);
        QFETCH(bool, whole);
        QString text(length, u'7');
        text[0] = QChar(29); // a GS1 group separator
        text[length - 1] = u'\n';
        QString escaped = text;
        escaped[0] = QChar(0x241D);
        if (whole) {
            QCOMPARE(quotedForLog(text), text);
            escaped[length - 1] = QChar(0x240A);
            QCOMPARE(escapedForLog(text), escaped);
        } else {
            const QString tail = QStringLiteral("… [%1 characters in all]").arg(length);
            QCOMPARE(quotedForLog(text), text.left(4096) + tail);
            QCOMPARE(escapedForLog(text), escaped.left(4096) + tail);
        }
    }

    void logFileIsInTheDataFolder()
    {
        QCOMPARE(logFilePath(), userDataHome() + QStringLiteral("/Zelt/PriceChecker/kiosk.log"));
    }

    // Once installed, every message still reaches the handler before it and also the file, in
    // order, timestamped; a missing folder is created. After the file is gone, neither changes.
    void installedFileGetsEveryMessage()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sub/kiosk.log"));
        g_lines.clear();
        auto *previous = qInstallMessageHandler(capture);
        {
            LogFile log(path);
            log.install();
            debugLog(QStringLiteral("barcode: 4780000000007"));
            qWarning("a warning from Qt");
            debugLog(QStringLiteral("кириллица \"quoted\""));
            log.flush();
            QCOMPARE(messages(path),
                QStringList({ QStringLiteral("barcode: 4780000000007"),
                    QStringLiteral("warning: a warning from Qt"),
                    QStringLiteral("кириллица \"quoted\"") }));
#ifdef Q_OS_UNIX
            QCOMPARE(QFile::permissions(path) & 0x0077, QFileDevice::Permissions());
#endif
        }
        debugLog(QStringLiteral("after"));
        QVERIFY(qInstallMessageHandler(previous) == capture);
        QCOMPARE(g_lines,
            QStringList(
                { QStringLiteral("barcode: 4780000000007"), QStringLiteral("a warning from Qt"),
                    QStringLiteral("кириллица \"quoted\""), QStringLiteral("after") }));
        QCOMPARE(fileLines(path).size(), 3);
    }

    // At the size limit the file moves to .1, .1 to .2 and so on; three old files are kept, each
    // within the limit, and together with the current one they hold the newest lines, whole and
    // in order.
    void rotatesKeepingThreeOldFiles()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kiosk.log"));
        constexpr qint64 limit = 2000;
        constexpr int count = 400;
        {
            LogFile log(path, limit, 3);
            for (int i = 0; i < count; ++i)
                log.append(QStringLiteral("line %1").arg(i, 4, 10, QLatin1Char('0')));
        }
        const QStringList old = LogFile::rotatedPaths(path);
        QCOMPARE(old.size(), 3);
        QStringList all;
        for (auto it = old.crbegin(); it != old.crend(); ++it) {
            QVERIFY2(QFile::exists(*it), qPrintable(*it));
            QVERIFY(QFileInfo(*it).size() <= limit);
            QVERIFY(QFileInfo(*it).size() > limit / 2);
            all += messages(*it);
        }
        QVERIFY(!QFile::exists(path + QStringLiteral(".4")));
        QVERIFY(QFileInfo(path).size() <= limit);
        all += messages(path);
        QCOMPARE(all.constLast(), QStringLiteral("line 0399"));
        const int first = all.constFirst().mid(5).toInt();
        QVERIFY(first > 0);
        for (int i = 0; i < all.size(); ++i)
            QCOMPARE(all[i], QStringLiteral("line %1").arg(first + i, 4, 10, QLatin1Char('0')));
    }

    // A kiosk started again goes on in the same file.
    void appendsToTheFileOfAnEarlierRun()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kiosk.log"));
        LogFile(path).append(QStringLiteral("first run"));
        LogFile(path).append(QStringLiteral("second run"));
        QCOMPARE(messages(path), QStringList({ "first run", "second run" }));
    }

    // What the file of an earlier run holds counts towards the limit: a kiosk restarted every
    // day still rotates a file that has grown close to it.
    void rotatesTheFileOfAnEarlierRun()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kiosk.log"));
        constexpr qint64 limit = 2000;
        {
            QFile earlier(path);
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            QVERIFY(earlier.write(QByteArray(limit - 10, 'x') + '\n') == limit - 9);
        }
        LogFile(path, limit).append(QStringLiteral("after the restart"));
        QCOMPARE(QFileInfo(LogFile::rotatedPaths(path).constFirst()).size(), limit - 9);
        QCOMPARE(messages(path), QStringList({ "after the restart" }));
    }

    // Lines from several threads at once each arrive whole.
    void linesFromManyThreads()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kiosk.log"));
        {
            LogFile log(path);
            std::vector<std::thread> threads;
            for (int t = 0; t < 4; ++t) {
                threads.emplace_back([&log, t] {
                    for (int i = 0; i < 500; ++i)
                        log.append(QStringLiteral("thread %1 line %2").arg(t).arg(i));
                });
            }
            for (std::thread &thread : threads)
                thread.join();
        }
        QStringList lines = messages(path);
        QCOMPARE(lines.size(), 2000);
        for (int t = 0; t < 4; ++t) {
            const QStringList own = lines.filter(QStringLiteral("thread %1 ").arg(t));
            QCOMPARE(own.size(), 500);
            QCOMPARE(own.constLast(), QStringLiteral("thread %1 line 499").arg(t));
        }
    }

    // A process that ends in a fatal error leaves its lines in the file, the fatal one too.
    void linesOfACrashAreKept()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kiosk.log"));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PC_LOG_CRASH_CHILD"), path);
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("handle_abort=0"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath());
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QCOMPARE(messages(path),
            QStringList({ QStringLiteral("before the crash 1"),
                QStringLiteral("before the crash 2"), QStringLiteral("fatal: the crash") }));
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("PC_LOG_CRASH_CHILD")) {
        static LogFile log(qEnvironmentVariable("PC_LOG_CRASH_CHILD"));
        log.install();
        debugLog(QStringLiteral("before the crash 1"));
        debugLog(QStringLiteral("before the crash 2"));
        qFatal("the crash");
    }
    setApplicationIdentity();
    TestDebugLog test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_debug_log.moc"
