#include "admin_process.h"
#include "app/startup.h"
#include "log/debug_log.h"
#include "platform/app_identity.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

namespace
{
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}
} // namespace

// price-checker-admin as support staff meet it: help for every command, the version, and the
// kiosk's log file.
class TestAdminCommands : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { setApplicationIdentity(); }

    void helpAndVersion_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected");
        QTest::newRow("--version")
            << QStringList { "--version" } << "price-checker-admin " + applicationVersion() + "\n";
        QTest::newRow("--help") << QStringList { "--help" }
                                << "usage: price-checker-admin COMMAND [ARGS]";
        for (const char *command : { "sign-in", "branches", "lookup", "settings", "dump-box",
                 "logs", "status", "metrics" }) {
            QTest::addRow("%s --help", command) << QStringList { QString::fromLatin1(command),
                "--help" } << "usage: price-checker-admin " + QString::fromLatin1(command);
        }
        // Help wins over the command's own arguments, which are then not checked.
        QTest::newRow("lookup -h among others")
            << QStringList { "lookup", "123", "-h" } << "Exit codes: 0 an item was found";
    }

    void helpAndVersion()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        const AdminRun run = runAdmin(arguments);
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(QString::fromUtf8(run.out).contains(expected), run.out);
        QCOMPARE(run.err, QByteArray());
    }

    void unknownCommandShowsTheOverview()
    {
        const AdminRun run = runAdmin({ QStringLiteral("no-such-command") });
        QCOMPARE(run.exitCode, 64);
        QVERIFY(run.err.contains("unknown command no-such-command"));
        QVERIFY(run.err.contains("  status "));
    }

    void logsWithoutAFile()
    {
        QDir(QFileInfo(logFilePath()).absolutePath()).removeRecursively();
        const AdminRun run = runAdmin({ QStringLiteral("logs") });
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.err.contains("No log file yet"));
    }

    // The old files, oldest first, then the current one; -n takes the last lines across them.
    void logsPrintsTheFilesInOrder_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("all") << QStringList() << QByteArray("a\nb\nc\nd\ne\n");
        QTest::newRow("-n 3, across files") << QStringList { "-n", "3" } << QByteArray("c\nd\ne\n");
        QTest::newRow("-n 1") << QStringList { "-n", "1" } << QByteArray("e\n");
        QTest::newRow("-n 0") << QStringList { "-n", "0" } << QByteArray();
        QTest::newRow("-n more than there are")
            << QStringList { "-n", "99" } << QByteArray("a\nb\nc\nd\ne\n");
    }

    void logsPrintsTheFilesInOrder()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, expected);
        const QString path = logFilePath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        const QStringList old = LogFile::rotatedPaths(path);
        writeFile(old[2], "a\n");
        QFile::remove(old[1]); // a gap: a file that is missing is skipped
        writeFile(old[0], "b\nc\n");
        writeFile(path, "d\ne\n");
        const AdminRun run = runAdmin(QStringList { QStringLiteral("logs") } + arguments);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, expected);
    }

    void logsRefusesABadCount()
    {
        QCOMPARE(runAdmin({ QStringLiteral("logs"), QStringLiteral("-n"), QStringLiteral("x") })
                     .exitCode,
            64);
    }

    // A flag that takes a value, given last with none after it, is a usage error: the
    // command says how it is used and does nothing, whatever came before the flag.
    void flagWithoutItsValue_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("logs -n") << QStringList { "logs", "-n" };
        QTest::newRow("logs --follow -n") << QStringList { "logs", "--follow", "-n" };
        QTest::newRow("logs -n 2 -n") << QStringList { "logs", "-n", "2", "-n" };
        QTest::newRow("sign-in --org") << QStringList { "sign-in", "--org" };
        QTest::newRow("sign-in ... --login")
            << QStringList { "sign-in", "--org", "demo", "--login" };
        QTest::newRow("sign-in ... --branch")
            << QStringList { "sign-in", "--org", "demo", "--login", "demo", "--branch" };
        QTest::newRow("metrics --file") << QStringList { "metrics", "--file" };
    }

    void flagWithoutItsValue()
    {
        QFETCH(QStringList, arguments);
        const AdminRun run = runAdmin(arguments);
        QCOMPARE(run.exitCode, 64);
        QVERIFY2(run.err.startsWith("usage: price-checker-admin " + arguments[0].toUtf8() + ' '),
            run.err.constData());
        QCOMPARE(run.out, QByteArray());
    }

    // --follow prints what the kiosk writes from then on, also across its rotations.
    void logsFollowsAcrossRotation()
    {
        const QString path = logFilePath();
        QDir(QFileInfo(path).absolutePath()).removeRecursively();
        QProcess follower;
        follower.start(QStringLiteral(PC_ADMIN_PROGRAM),
            { QStringLiteral("logs"), QStringLiteral("--follow") });
        QVERIFY(follower.waitForStarted());
        QByteArray seen;
        const auto received = [&](int lines) {
            return QTest::qWaitFor(
                [&] {
                    seen += follower.readAllStandardOutput();
                    return seen.count('\n') >= lines;
                },
                30000);
        };
        {
            LogFile log(path, 300, 3); // a few lines per file
            for (int i = 0; i < 40; ++i) {
                log.append(QStringLiteral("follow %1").arg(i, 2, 10, QLatin1Char('0')));
                // Paced like a kiosk's lines, so that the rotations fall between reads.
                if (i % 5 == 4) {
                    log.flush();
                    QVERIFY(received(i + 1));
                }
            }
        }
        follower.kill();
        follower.waitForFinished();
        QStringList lines = QString::fromUtf8(seen).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 40);
        for (int i = 0; i < 40; ++i)
            QVERIFY2(
                lines[i].endsWith(QStringLiteral(" follow %1").arg(i, 2, 10, QLatin1Char('0'))),
                qPrintable(lines[i]));
#ifndef Q_OS_WIN
        // On Windows a file open for reading cannot be renamed: the log is not rotated while
        // it is followed, and goes on in the same file.
        QVERIFY(QFile::exists(LogFile::rotatedPaths(path)[2]));
#endif
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    TestAdminCommands test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_admin_commands.moc"
