#include "box_store/wait.h"
#include "kiosk_process.h"
#include "platform/app_identity.h"
#include "platform/instance_guard.h"
#include "platform/instance_guard_platform.h"
#include "startup.h"
#include "utils/helpers/my_hive.h"

#include <QDir>
#include <QLocalSocket>
#include <QLockFile>
#include <QTest>

namespace
{
QString settingsFolder()
{
    return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Zelt");
}

QString lockPath()
{
    return InstanceGuard::lockFilePath(singleInstanceGuardName);
}

qint64 lockHolder()
{
    qint64 pid = 0;
    QString host;
    QString app;
    QLockFile lock(lockPath());
    return lock.getLockInfo(&pid, &host, &app) ? pid : 0;
}

// True once the kiosk holds the guard and its listener accepts connections. The probe is an
// empty message, which the listener drops.
bool becameFirst(Kiosk &kiosk)
{
    const bool holdsLock = QTest::qWaitFor(
        [&] { return kiosk.running() && lockHolder() == kiosk.pid(); }, Kiosk::endWithinMs);
    return holdsLock
        && QTest::qWaitFor(
            [] {
                QLocalSocket probe;
                probe.connectToServer(instance_guard_platform::serverName(
                    singleInstanceGuardName, singleInstancePipePath));
                return probe.waitForConnected(1000);
            },
            Kiosk::endWithinMs);
}

bool logged(Kiosk &kiosk, const QStringList &lines)
{
    return QTest::qWaitFor(
        [&] {
            const QStringList all = kiosk.lines();
            qsizetype from = 0;
            for (const QString &line : lines) {
                from = all.indexOf(line, from);
                if (from < 0)
                    return false;
            }
            return true;
        },
        Kiosk::endWithinMs);
}
} // namespace

// The real kiosk, started as separate processes the way a shop's desktop starts it.
class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { setApplicationIdentity(); }

    // A later start whose running copy holds the guard but does not listen still ends with
    // exit code 0, and does nothing else: no log line, no settings folder.
    void noListenerStillEndsWithZero()
    {
        QVERIFY(QDir(settingsFolder()).removeRecursively());
        QLockFile held(lockPath());
        held.setStaleLockTime(0);
        QVERIFY(held.tryLock(0));
        Kiosk later({ QStringLiteral("nobody listens") });
        QCOMPARE(later.exitCode(), 0);
        QVERIFY(!later.lines().join(u'\n').contains(QStringLiteral("value = ")));
        QVERIFY(!QDir(settingsFolder()).exists());
    }

    // A copy killed outright leaves its lock and socket behind; the next start still becomes
    // the first and serves later starts, whose arguments arrive whole and in order.
    void killedCopyDoesNotBlockTheNext()
    {
        {
            Kiosk killed({});
            QVERIFY(becameFirst(killed));
            killed.kill();
        }
        QVERIFY(QFile::exists(lockPath()));

        Kiosk next({});
        QVERIFY(becameFirst(next));
        const QStringList arguments { QStringLiteral("after the kill"), QStringLiteral("ёжик ü") };
        QCOMPARE(runKiosk(arguments), 0);
        QVERIFY(logged(
            next, { QStringLiteral("value = after the kill"), QStringLiteral("value = ёжик ü") }));
        QVERIFY(next.running());
    }

    // Settings that stay closed even after recovery (here another process holds them open)
    // end the start-up with its own exit code and the reason, before any window exists.
    void unavailableSettingsEndTheStart()
    {
        box::waitForTask(MyHive::instance().initialize());
        Kiosk kiosk({});
        const int exitCode = kiosk.exitCode();
        box::waitForTask(MyHive::instance().close());
        QCOMPARE(exitCode, int(exitSettingsUnavailable));
        const QString log = u'\n' + kiosk.lines().join(u'\n');
        const QString reason = QStringLiteral("The box is locked by another process: ");
        QVERIFY2(log.contains(QStringLiteral("\nstart-up stopped: the saved settings cannot be "
                                             "opened: ")
                     + reason),
            qPrintable(log));
        QVERIFY(log.contains(
            QStringLiteral("\nprice-checker: cannot open the saved settings: ") + reason));
    }

    // Two starts at the same instant: exactly one keeps running, and the other hands its
    // arguments to it and ends with exit code 0. A few rounds, as the race varies.
    void simultaneousStartsYieldOneCopy()
    {
        for (int round = 0; round < 3; ++round) {
            Kiosk a({ QStringLiteral("from A") });
            Kiosk b({ QStringLiteral("from B") });
            QVERIFY(
                QTest::qWaitFor([&] { return !a.running() || !b.running(); }, Kiosk::endWithinMs));
            Kiosk &ended = a.running() ? b : a;
            Kiosk &survivor = a.running() ? a : b;
            QCOMPARE(ended.exitCode(), 0);
            QVERIFY(logged(survivor,
                { &ended == &a ? QStringLiteral("value = from A")
                               : QStringLiteral("value = from B") }));
            QVERIFY(survivor.running());
            QCOMPARE(lockHolder(), survivor.pid());
        }
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
