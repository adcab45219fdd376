#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <QTest>

// One run of the built price-checker-admin. The wait lets this process's own event loop run,
// so that a server of the test answers meanwhile.
struct AdminRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

inline QString adminProgram()
{
    return QStringLiteral(PC_ADMIN_PROGRAM);
}

// commandLine: what to start instead of the tool with the arguments (a launcher before it).
inline AdminRun runAdmin(const QStringList &arguments, const QStringList &commandLine = {})
{
    QProcess process;
    if (commandLine.isEmpty())
        process.start(adminProgram(), arguments);
    else
        process.start(commandLine.first(), commandLine.mid(1));
    AdminRun run;
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 120000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    if (process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    return run;
}
