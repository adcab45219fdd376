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

inline AdminRun runAdmin(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(PC_BINARY_DIR "/tools/admin/price-checker-admin"), arguments);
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
