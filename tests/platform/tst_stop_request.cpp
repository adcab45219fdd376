#include "kiosk_process.h"
#include "platform/app_identity.h"
#include "settings/settings_store.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

// The system's request to stop (systemd's stop, `kill`, Ctrl+C in a terminal) ends the kiosk
// through its closing steps, as closing its window does.
class TestStopRequest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setApplicationIdentity(); }

    void stopRequestEndsTheKioskCleanly_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("name");
        QTest::newRow("SIGTERM") << int(SIGTERM) << QStringLiteral("SIGTERM");
        QTest::newRow("SIGINT") << int(SIGINT) << QStringLiteral("SIGINT");
    }

    // A normal exit, the metrics file written a last time and the settings box's lock let go.
    void stopRequestEndsTheKioskCleanly()
    {
        QFETCH(int, signal);
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString metrics = dir.filePath(QStringLiteral("price-checker.prom"));
        const QString settingsLock = SettingsStore::settingsDirectory() + QLatin1Char('/')
            + QLatin1String(kSettingsBoxName) + QStringLiteral(".lock");

        Kiosk kiosk({ QStringLiteral("--metrics-file"), metrics });
        // The first write is made from the running event loop; the next is 15 s away.
        QVERIFY(QTest::qWaitFor([&] { return QFile::exists(metrics); }, Kiosk::endWithinMs));
        QVERIFY(QFile::exists(settingsLock));
        QVERIFY(QFile::remove(metrics));

        QCOMPARE(::kill(pid_t(kiosk.pid()), signal), 0);
        QCOMPARE(kiosk.exitCode(), 0);
        QVERIFY(kiosk.lines().contains(QStringLiteral("stopping on ") + name));
        QVERIFY(QFile::exists(metrics));
        QVERIFY(!QFile::exists(settingsLock));
    }

    // While the first request is still being handled (the closing steps hang), a second one,
    // of either kind, ends the process at once; without one the closing steps run to their end.
    void secondRequestWhileEnding_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second"); // 0: none
        QTest::newRow("SIGTERM, then SIGTERM") << int(SIGTERM) << int(SIGTERM);
        QTest::newRow("SIGINT, then SIGINT") << int(SIGINT) << int(SIGINT);
        QTest::newRow("SIGTERM, then SIGINT") << int(SIGTERM) << int(SIGINT);
        QTest::newRow("SIGINT, then SIGTERM") << int(SIGINT) << int(SIGTERM);
        QTest::newRow("SIGTERM alone") << int(SIGTERM) << 0;
    }

    void secondRequestWhileEnding()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QProcess child;
        child.start(QStringLiteral(PC_BINARY_DIR "/tests/platform/stop_request_child"));
        QByteArray said;
        const auto saidLine = [&](const QByteArray &line) {
            return QTest::qWaitFor(
                [&] {
                    said += child.readAllStandardOutput();
                    return said.contains(line + '\n') || child.state() == QProcess::NotRunning;
                },
                Kiosk::endWithinMs);
        };
        QVERIFY(saidLine("ready"));
        QCOMPARE(::kill(pid_t(child.processId()), first), 0);
        QVERIFY(saidLine("ending"));
        QVERIFY2(said.contains("ending\n"), said.constData());
        QVERIFY(child.state() != QProcess::NotRunning);

        if (second != 0) {
            QCOMPARE(::kill(pid_t(child.processId()), second), 0);
            QVERIFY2(child.waitForFinished(Kiosk::endWithinMs), "the second request was lost");
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        } else {
            child.closeWriteChannel();
            QVERIFY(child.waitForFinished(Kiosk::endWithinMs));
            QCOMPARE(child.exitStatus(), QProcess::NormalExit);
            QCOMPARE(child.exitCode(), 0);
        }
    }
};

QTEST_MAIN(TestStopRequest)
#include "tst_stop_request.moc"
