#include "bench_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTextStream>
#include <QThread>

#include <cstdio>

// From process start to the first frame on screen, for the signed-in kiosk (whose first frame
// is the price check screen) and for a bare Qt Quick window started the same way; then the
// proportional set size of each, idle, a second after that frame.
namespace {

struct Run {
    double firstFrameMs = -1;
    long pssKiB = -1;
};

Run measure(const QString &program, const QProcessEnvironment &baseEnv)
{
    QProcessEnvironment env = baseEnv;
    // The scene graph reports each rendered frame on this category; the first report marks
    // the first frame.
    env.insert(QStringLiteral("QT_LOGGING_RULES"),
        QStringLiteral("qt.scenegraph.time.renderloop.debug=true"));
    env.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{category}: %{message}"));
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    Run run;
    QByteArray seen;
    while (run.firstFrameMs < 0 && clock.elapsed() < 30000) {
        if (!process.waitForReadyRead(30000))
            break;
        seen += process.readAll();
        if (seen.contains("frame rendered"))
            run.firstFrameMs = double(clock.nsecsElapsed()) / 1e6;
    }
    if (run.firstFrameMs < 0)
        QTextStream(stderr) << "bench: no frame from " << program << ":\n" << seen << "\n";
    QThread::msleep(1000);
    run.pssKiB = bench::pssKiB(process.processId());
    process.kill();
    process.waitForFinished(5000);
    return run;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    bench::DemoDevice device;

    std::vector<double> kioskMs, bareMs, kioskPss, barePss;
    for (int i = 0; i < rounds; ++i) {
        // Alternate, so that both see the same state of the machine.
        const Run bare = measure(QStringLiteral(PC_BARE_WINDOW), device.environment());
        const Run kiosk = measure(QStringLiteral(PC_KIOSK), device.environment());
        bareMs.push_back(bare.firstFrameMs);
        kioskMs.push_back(kiosk.firstFrameMs);
        barePss.push_back(double(bare.pssKiB));
        kioskPss.push_back(double(kiosk.pssKiB));
    }

    const double kiosk50 = bench::percentile(kioskMs, 50);
    const double bare50 = bench::percentile(bareMs, 50);
    const double kioskMem = bench::percentile(kioskPss, 50) / 1024.0;
    const double bareMem = bench::percentile(barePss, 50) / 1024.0;
    std::printf("startup to first frame over %d starts each (median, p90):\n", rounds);
    std::printf("  bare Qt Quick window  %8.1f ms  %8.1f ms\n", bare50,
        bench::percentile(bareMs, 90));
    std::printf("  kiosk, price check    %8.1f ms  %8.1f ms\n", kiosk50,
        bench::percentile(kioskMs, 90));
    std::printf("  ratio (median)        %8.2fx   target <= 1.30x\n", kiosk50 / bare50);
    std::printf("idle proportional set size (median):\n");
    std::printf("  bare Qt Quick window  %8.1f MiB\n", bareMem);
    std::printf("  kiosk, price check    %8.1f MiB\n", kioskMem);
    std::printf("  ratio                 %8.2fx   target <= 1.30x\n", kioskMem / bareMem);
    return 0;
}
