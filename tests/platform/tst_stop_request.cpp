#include "kiosk_process.h"
#include "platform/app_identity.h"
#include "settings/settings_store.h"

#include <QFile>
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
};

QTEST_MAIN(TestStopRequest)
#include "tst_stop_request.moc"
