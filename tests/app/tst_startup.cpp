#include "box_store/value.h"
#include "kiosk_process.h"
#ifndef Q_OS_WIN
#include "unwritable_settings.h"
#endif
#include "app/startup.h"
#include "log/debug_log.h"
#include "platform/app_identity.h"
#include "settings/settings_store.h"
#include "single_instance/instance_guard.h"
#include "single_instance/instance_guard_platform.h"
#include "single_instance/os_lock.h"
#include "tasks/blocking_wait.h"
#include "user_data_home.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QSysInfo>
#include <QTest>

namespace
{
QString settingsFolder()
{
    return userDataHome() + QStringLiteral("/Zelt");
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
        OsLock held(lockPath());
        QVERIFY(held.tryLock() == OsLock::Result::taken);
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
        // What the next start did instead, should it not become the first.
        QVERIFY2(becameFirst(next),
            qPrintable(
                QStringLiteral("%1; lock held by %2; its log: %3")
                    .arg(next.running() ? QStringLiteral("running") : QStringLiteral("ended"))
                    .arg(lockHolder())
                    .arg(next.lines().join(QStringLiteral(" | ")))));
        const QStringList arguments { QStringLiteral("after the kill"), QStringLiteral("ёжик ü") };
        QCOMPARE(runKiosk(arguments), 0);
        QVERIFY(logged(
            next, { QStringLiteral("value = after the kill"), QStringLiteral("value = ёжик ü") }));
        QVERIFY(next.running());
    }

    // A lock left by a copy that was killed can name a process ID that a live process has
    // since been given, even one of the same program (Windows hands IDs out again soon; under
    // wine a restarted kiosk often gets its own old one). The next start still becomes the
    // first. The fixture names this live test program, host and all, as such a lock would.
    void staleLockNamingALiveProcessIsTaken()
    {
        QFile stale(lockPath());
        QVERIFY(stale.open(QIODevice::WriteOnly | QIODevice::Truncate));
        stale.write(QByteArray::number(QCoreApplication::applicationPid()) + '\n'
            + QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toUtf8() + '\n'
            + QSysInfo::machineHostName().toUtf8() + '\n');
        stale.close();
        Kiosk next({});
        QVERIFY2(becameFirst(next),
            qPrintable(
                QStringLiteral("%1; its log: %2")
                    .arg(next.running() ? QStringLiteral("running") : QStringLiteral("ended"))
                    .arg(next.lines().join(QStringLiteral(" | ")))));
        QCOMPARE(runKiosk({ QStringLiteral("after a stale lock") }), 0);
        QVERIFY(logged(next, { QStringLiteral("value = after a stale lock") }));
    }

    // Settings that another process holds open at start-up (a support command that is still
    // running) are waited for: once they are let go, the kiosk opens them soon after, well
    // before the whole wait is over, and runs.
    void lockedSettingsAreWaitedFor()
    {
        waitForTask(SettingsStore::instance().initialize());
        Kiosk kiosk({});
        const bool waited = logged(kiosk,
            { QStringLiteral("start-up: the saved settings are in use by another process; "
                             "waiting up to 10 s for them") });
        waitForTask(SettingsStore::instance().close());
        QElapsedTimer sinceRelease;
        sinceRelease.start();
        QVERIFY2(waited, qPrintable(kiosk.lines().join(u'\n')));
        // The kiosk now holds the settings itself. Probed now and then, so that the probe
        // seldom holds them just when the kiosk tries again.
        QVERIFY(QTest::qWaitFor(
            [] {
                QTest::qWait(100);
                try {
                    waitForTask(SettingsStore::instance().initialize());
                    waitForTask(SettingsStore::instance().close());
                    return false;
                } catch (const box::LockedError &) {
                    return true;
                }
            },
            Kiosk::endWithinMs));
        // Generous for a loaded machine; a kiosk that slept out the rest of the wait takes 10 s.
        QVERIFY2(sinceRelease.elapsed() < 3000,
            qPrintable(
                QStringLiteral("opened %1 ms after the release").arg(sinceRelease.elapsed())));
        QVERIFY(kiosk.running());
        QVERIFY(!kiosk.lines().join(u'\n').contains(QStringLiteral("start-up stopped")));
    }

    // Settings that stay closed for the whole wait end the start-up with its own exit code and
    // the reason: on standard error, in the log file, and in a window (here closed after a
    // moment) for the person in front of the device, who sees neither.
    void unavailableSettingsEndTheStart()
    {
        QFile::remove(logFilePath());
        waitForTask(SettingsStore::instance().initialize());
        Kiosk kiosk({}, { QStringLiteral("PRICE_CHECKER_FAILURE_NOTICE_MS=300") });
        const int exitCode = kiosk.exitCode();
        waitForTask(SettingsStore::instance().close());
        QCOMPARE(exitCode, int(exitSettingsUnavailable));
        const QString log = u'\n' + kiosk.lines().join(u'\n');
        const QString reason = QStringLiteral("The box is locked by another process: ");
        const QString stopped
            = QStringLiteral("start-up stopped: the saved settings cannot be opened: ") + reason;
        QVERIFY2(log.contains(u'\n' + stopped), qPrintable(log));
        QVERIFY(log.contains(
            QStringLiteral("\nprice-checker: cannot open the saved settings: ") + reason));
        QFile file(logFilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString logFile = QString::fromUtf8(file.readAll());
        QVERIFY2(logFile.contains(QStringLiteral("waiting up to 10 s")), qPrintable(logFile));
        QVERIFY2(logFile.contains(u' ' + stopped), qPrintable(logFile));
    }

    // A guard that cannot listen lets the kiosk run without the hand-over, and says so in the
    // log file too, which was not open yet then. Here a folder stands where the socket goes;
    // on Windows another process holds the pipe's name (which the kiosk then leaves alone).
    void guardFailureReachesTheLogFile()
    {
        QFile::remove(logFilePath());
        const QString socket
            = instance_guard_platform::serverName(singleInstanceGuardName, singleInstancePipePath);
#ifdef Q_OS_WIN
        QLocalServer squatter;
        QVERIFY(squatter.listen(socket));
        const QString problem = QStringLiteral("single-instance guard: cannot listen on ") + socket
            + QStringLiteral(", which another process holds: ");
#else
        QVERIFY(QDir().mkpath(socket + QStringLiteral("/in the way")));
        const QString problem = QStringLiteral("single-instance guard: cannot listen on ") + socket;
#endif
        Kiosk kiosk({});
        const bool started = QTest::qWaitFor(
            [&] { return kiosk.lines().join(u'\n').contains(QStringLiteral("\nscene graph: ")); },
            Kiosk::endWithinMs);
#ifndef Q_OS_WIN
        QVERIFY(QDir(socket).removeRecursively());
#endif
        QVERIFY2(started, qPrintable(kiosk.lines().join(u'\n')));
        QVERIFY(kiosk.lines().join(u'\n').contains(problem));
        // The log file is written by its own thread: the line may reach it a moment after the
        // kiosk has written it to standard error.
        const auto logFile = [] {
            QFile file(logFilePath());
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        };
        const bool logged
            = QTest::qWaitFor([&] { return logFile().contains(problem); }, Kiosk::endWithinMs);
        kiosk.kill();
        QVERIFY2(logged, qPrintable(logFile()));
    }

#ifndef Q_OS_WIN
    // A signed-in device whose settings file this user cannot change (owned by root, mode
    // 0644, in the user's own folder) keeps it byte for byte: the kiosk stops with the sentence
    // staff can act on and the system's reason, on standard error and in its log file, and
    // does not sign the device out.
    void unwritableSettingsAreKept()
    {
        QFile::remove(logFilePath());
        waitForTask(SettingsStore::instance().initialize());
        waitForTask(SettingsStore::instance().saveSignIn(QStringLiteral("token-1"),
            QStringLiteral("org"), QStringLiteral("http://127.0.0.1:1/")));
        waitForTask(SettingsStore::instance().saveBranch(7, QStringLiteral("Филиал"), 1));
        waitForTask(SettingsStore::instance().close());
        const QString folder = SettingsStore::settingsDirectory();
        const QString data = folder + QStringLiteral("/zelt_price_checker_box.zbox");
        QFile file(data);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        QVERIFY(before.size() > 200);
        QVERIFY(unwritable_settings::prepare(folder, data));

        Kiosk kiosk({}, { QStringLiteral("PRICE_CHECKER_FAILURE_NOTICE_MS=300") },
            unwritable_settings::command(Kiosk::program(), {}));
        const int exitCode = kiosk.exitCode();
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        QCOMPARE(exitCode, int(exitSettingsUnavailable));
        const QString stopped = QStringLiteral("start-up stopped: the saved settings cannot be "
                                               "opened: the settings file cannot be written by "
                                               "this user: Cannot open ")
            + data + QStringLiteral(": Permission denied");
        const QString log = kiosk.lines().join(u'\n');
        QVERIFY2(log.contains(stopped), qPrintable(log));
        QVERIFY(!log.contains(QStringLiteral("starts afresh")));
        QFile logFile(logFilePath());
        QVERIFY2(logFile.open(QIODevice::ReadOnly), qPrintable(logFilePath() + u'\n' + log));
        QVERIFY2(QString::fromUtf8(logFile.readAll()).contains(stopped), qPrintable(log));
        QVERIFY(QDir(settingsFolder()).removeRecursively());
    }
#endif

    // --help and --version answer at once, even while a running copy holds the guard (they are
    // not handed over), and touch no settings.
    void helpAndVersionPrintAndEnd_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("expected");
        QTest::newRow("--version") << "--version"
                                   << "price-checker " + applicationVersion() + "\n";
        QTest::newRow("--help") << "--help"
                                << "usage: price-checker [--fullscreen] [--hide-cursor]";
        QTest::newRow("-h") << "-h"
                            << "  --hide-cursor  hide the mouse pointer";
    }

    void helpAndVersionPrintAndEnd()
    {
        QFETCH(QString, option);
        QFETCH(QString, expected);
        QVERIFY(QDir(settingsFolder()).removeRecursively());
        OsLock held(lockPath());
        QVERIFY(held.tryLock() == OsLock::Result::taken);
        Kiosk kiosk({ option, QStringLiteral("--fullscreen") });
        QCOMPARE(kiosk.exitCode(), 0);
        QVERIFY2(QString::fromUtf8(kiosk.output()).contains(expected), kiosk.output());
        QVERIFY(!QDir(settingsFolder()).exists());
    }

    // An unknown option is reported and otherwise ignored: the kiosk starts as usual.
    void unknownOptionIsReportedAndIgnored()
    {
        Kiosk kiosk({ QStringLiteral("--no-such-option"), QStringLiteral("--hide-cursor") });
        QVERIFY(becameFirst(kiosk));
        QVERIFY(logged(
            kiosk, { QStringLiteral("price-checker: unknown option --no-such-option ignored") }));
        QVERIFY(QTest::qWaitFor([] { return QFile::exists(logFilePath()); }, Kiosk::endWithinMs));
        QVERIFY(kiosk.running());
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
