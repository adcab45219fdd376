#include "bench_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTextStream>
#include <QThread>
#include <cstdio>
#include <memory>

// From process start to the first frame, and the proportional set size idle a second after it,
// for a bare Qt Quick window and for the kiosk started the same way: signed in (its first frame
// is the price check screen) and not signed in (the login screen). With a display
// (QT_QPA_PLATFORM=xcb and DISPLAY, e.g. under Xvfb) also each of them with the other scene
// graph: the bare window and the kiosk with OpenGL, and the bare window with the software one.
//
//   bench_startup [ROUNDS]
namespace
{

struct Run {
    double firstFrameMs = -1;
    long pssKiB = -1;
};

struct Subject {
    QString label;
    QString program;
    QStringList arguments;
    QProcessEnvironment environment;
    std::vector<double> ms;
    std::vector<double> pss;
};

Run measure(const Subject &subject, int &otherQt)
{
    QProcessEnvironment env = subject.environment;
    // The scene graph reports each rendered frame on this category; the first report marks
    // the first frame.
    env.insert(QStringLiteral("QT_LOGGING_RULES"),
        QStringLiteral("qt.scenegraph.time.renderloop.debug=true"));
    env.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{category}: %{message}"));

    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(subject.program, subject.arguments);
    Run run;
    QByteArray seen;
    while (run.firstFrameMs < 0 && clock.elapsed() < 30000) {
        if (!process.waitForReadyRead(30000))
            break;
        seen += process.readAll();
        if (seen.contains("rame rendered"))
            run.firstFrameMs = double(clock.nsecsElapsed()) / 1e6;
    }
    if (run.firstFrameMs < 0)
        QTextStream(stderr) << "bench: no frame from " << subject.label << ":\n" << seen << "\n";
    QThread::msleep(1000);
    run.pssKiB = bench::pssKiB(process.processId());
    otherQt = std::max(otherQt, bench::otherQtProcesses({ process.processId() }));
    process.kill();
    process.waitForFinished(5000);
    return run;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    bench::DemoDevice signedIn;
    bench::DemoDevice loginScreen(0, false);

    QProcessEnvironment plain = signedIn.environment();
    if (!plain.contains(QStringLiteral("QT_QPA_PLATFORM")))
        plain.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The kiosk's scene graph is its own choice (software where OpenGL would rasterise in
    // software); Qt's variable would take it away.
    plain.remove(QStringLiteral("QT_QUICK_BACKEND"));
    const bool display = plain.value(QStringLiteral("QT_QPA_PLATFORM")) == u"xcb";
    QProcessEnvironment software = plain;
    software.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    QProcessEnvironment login = loginScreen.environment();
    login.insert(QStringLiteral("QT_QPA_PLATFORM"), plain.value(QStringLiteral("QT_QPA_PLATFORM")));
    login.remove(QStringLiteral("QT_QUICK_BACKEND"));

    const QString bare = QStringLiteral(PC_BARE_WINDOW);
    const QString kiosk = QStringLiteral(PC_KIOSK);
    std::vector<std::unique_ptr<Subject>> subjects;
    auto add = [&](const char *label, const QString &program, const QStringList &arguments,
                   const QProcessEnvironment &env) {
        subjects.push_back(std::make_unique<Subject>(
            Subject { QString::fromLatin1(label), program, arguments, env, {}, {} }));
        return subjects.back().get();
    };
    Subject *bareDefault
        = add(display ? "bare window, OpenGL" : "bare Qt Quick window", bare, {}, plain);
    Subject *bareSoftware = display ? add("bare window, software", bare, {}, software) : nullptr;
    Subject *kioskHome = add("kiosk, price check", kiosk, {}, plain);
    Subject *kioskLogin = add("kiosk, login screen", kiosk, {}, login);
    if (display)
        add("kiosk, price check, OpenGL", kiosk, { QStringLiteral("--renderer=hardware") }, plain);

    int otherQt = 0;
    for (int i = 0; i < rounds; ++i) {
        // Interleaved, so that every subject sees the same state of the machine.
        for (auto &subject : subjects) {
            const Run run = measure(*subject, otherQt);
            subject->ms.push_back(run.firstFrameMs);
            subject->pss.push_back(double(run.pssKiB));
        }
    }

    std::printf(
        "start to first frame, idle proportional set size; %d starts each (median, p90)\n", rounds);
    for (const auto &subject : subjects) {
        std::printf("  %-32s %8.1f ms %8.1f ms   %6.1f MiB\n", qPrintable(subject->label),
            bench::percentile(subject->ms, 50), bench::percentile(subject->ms, 90),
            bench::percentile(subject->pss, 50) / 1024.0);
    }
    // The kiosk against the bare window drawn by the same scene graph: offscreen both draw in
    // software; on a software-rasterised display the kiosk chooses the software scene graph.
    const Subject *baseline = bareSoftware ? bareSoftware : bareDefault;
    auto ratio = [&](const Subject *s, bool memory) {
        return memory ? bench::percentile(s->pss, 50) / bench::percentile(baseline->pss, 50)
                      : bench::percentile(s->ms, 50) / bench::percentile(baseline->ms, 50);
    };
    std::printf("against \"%s\" (median)               first frame   memory   target <= 1.30x\n",
        qPrintable(baseline->label));
    for (const Subject *s : { kioskHome, kioskLogin })
        std::printf(
            "  %-32s %8.2fx %8.2fx\n", qPrintable(s->label), ratio(s, false), ratio(s, true));
    std::printf("other Qt processes running meanwhile: up to %d; load average at the end: %.2f\n",
        otherQt, bench::loadAverage());
    return 0;
}
