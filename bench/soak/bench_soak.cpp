#include "app/startup.h"
#include "bench_support.h"
#include "kiosk_screens.h"
#include "log/debug_log.h"
#include "platform/app_identity.h"
#include "process_figures.h"
#include "single_instance/instance_guard.h"
#include "ui/providers/check_screen_state.h"
#include "window/bring_to_front.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <optional>
#include <vector>

// Months of scanning in minutes: the kiosk's own screens, started as the kiosk starts them (one
// copy guard, log file, settings, App.qml), signed in to the demo back office, take a long run
// of known and unknown codes, some typed before the previous reply is in. Every so many scans
// it samples what would show a leak: anonymous resident memory, the JS heap, open descriptors
// and threads, and prints the curve beside the idle figures of the same process.
namespace
{

// Live bytes of the QML engine's JS heap, as its collector reports them after each run; the
// engine offers no other public figure.
std::atomic<long long> g_jsHeapBytes { -1 };
std::atomic<long long> g_jsLargeBytes { 0 };
std::atomic<int> g_collections { 0 };
QtMessageHandler g_nextHandler = nullptr;

void readCollectorStatistics(
    QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (qstrcmp(context.category, "qt.qml.gc.allocatorStats") != 0) {
        if (g_nextHandler)
            g_nextHandler(type, context, message);
        return;
    }
    static const QRegularExpression used(QStringLiteral("^Used memory after GC:\\s*(\\d+)"));
    static const QRegularExpression large(QStringLiteral("^Large item memory after GC:\\s*(\\d+)"));
    if (const auto match = used.match(message); match.hasMatch()) {
        g_jsHeapBytes = match.captured(1).toLongLong();
        ++g_collections;
    } else if (const auto match = large.match(message); match.hasMatch()) {
        g_jsLargeBytes = match.captured(1).toLongLong();
    }
}

// The kiosk writes its lines to its log file only; the terminal is kept for the figures.
void dropMessage(QtMsgType, const QMessageLogContext &, const QString &) { }

// Bytes the C heap has handed out and not had back: unlike RssAnon, blind to how freed memory
// is scattered.
long mallocKiB()
{
    const struct mallinfo2 info = ::mallinfo2();
    return long((info.uordblks + info.hblkhd) / 1024);
}

// What each open descriptor points at, to name the ones a run leaves open.
QStringList descriptorTargets()
{
    QStringList targets;
    QDir dir(QStringLiteral("/proc/self/fd"));
    for (const QString &name : dir.entryList(QDir::Files | QDir::System)) {
        const QString target = QFile::symLinkTarget(dir.filePath(name));
        if (!target.startsWith(QStringLiteral("/proc/")))
            targets << target;
    }
    targets.sort();
    return targets;
}

struct Sample {
    int scans = 0;
    long rssAnonKiB = 0;
    long mallocKiB = 0;
    long long jsHeapBytes = -1;
    int collections = 0;
    int descriptors = 0;
    int threads = 0;
    double seconds = 0;
};

Sample sample(int scans, const QElapsedTimer &clock)
{
    return { scans, bench::rssAnonKiB(), mallocKiB(), g_jsHeapBytes.load() + g_jsLargeBytes.load(),
        g_collections.load(), bench::procEntries("/proc/self/fd"),
        bench::procEntries("/proc/self/task"), double(clock.elapsed()) / 1000.0 };
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readAll().split(' ').mid(0, 3).join(' '));
}

// Waits for the outcome of the last code of a burst to be stored and, when it changes what the
// screen shows, for the frame that draws it. Typing runs the event loop, so a reply can land
// while the next code is still being typed: the watch is armed before the burst is typed and
// knows its last code by the code the screen shows.
class OutcomeWatch : public QObject
{
public:
    explicit OutcomeWatch(QQuickWindow *window)
    {
        connect(CheckScreenState::instance(), &CheckScreenState::lookupChanged, this, [this] {
            if (CheckScreenState::instance()->scannedBarcode() != m_expected) {
                ++m_landedEarly;
                return;
            }
            m_stored = true;
            if (!m_wantFrame)
                m_loop.quit();
        });
        // The render thread of a real display emits this; offscreen, the UI thread does.
        connect(
            window, &QQuickWindow::afterRendering, this,
            [this] {
                if (m_stored && m_wantFrame && !m_framed.exchange(true))
                    QMetaObject::invokeMethod(
                        this, [this] { m_loop.quit(); }, Qt::QueuedConnection);
            },
            Qt::DirectConnection);
    }

    void arm(const QString &lastCode, bool wantFrame)
    {
        m_expected = lastCode;
        m_stored = false;
        m_framed = false;
        m_wantFrame = wantFrame;
    }

    bool stored() const { return m_stored; }
    // Outcomes of a burst's earlier codes that were stored because their reply came before
    // the next code had been sent: those codes did not overlap.
    int landedEarly() const { return m_landedEarly; }

    // False when the outcome was not stored within 10 s, or its frame did not follow within
    // one more (an earlier code's reply that landed first can leave nothing new to draw).
    bool wait()
    {
        if (!waitFor([this] { return bool(m_stored); }, 10000))
            return false;
        return !m_wantFrame || waitFor([this] { return bool(m_framed); }, 1000);
    }

private:
    template <typename Done> bool waitFor(Done done, int ms)
    {
        if (done())
            return true;
        QTimer timeout;
        timeout.setSingleShot(true);
        connect(&timeout, &QTimer::timeout, &m_loop, &QEventLoop::quit);
        timeout.start(ms);
        while (!done() && timeout.isActive())
            m_loop.exec();
        return done();
    }

    QEventLoop m_loop;
    QString m_expected;
    int m_landedEarly = 0;
    std::atomic<bool> m_stored = false;
    std::atomic<bool> m_framed = false;
    std::atomic<bool> m_wantFrame = false;
};

// A valid EAN-13 that the demo catalogue does not hold: prefix 29 (in-store numbers, which the
// catalogue does not use) and a running number, so no two are alike.
QString unknownCode(int n)
{
    QString code = QStringLiteral("29%1").arg(n % 10000000000LL, 10, 10, QLatin1Char('0'));
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += code[i].digitValue() * (i % 2 ? 3 : 1);
    return code + QString::number((10 - sum % 10) % 10);
}

double mib(long kib)
{
    return double(kib) / 1024.0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The collector's own report is the one public figure of the JS heap.
    QByteArray rules = qgetenv("QT_LOGGING_RULES");
    qputenv("QT_LOGGING_RULES",
        (rules.isEmpty() ? QByteArray() : rules + ';') + "qt.qml.gc.allocatorStats.debug=true");

    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Memory, descriptors and threads of the "
                                                    "kiosk's screens over a long run of scans."));
    const QCommandLineOption scansOption(QStringLiteral("scans"),
        QStringLiteral("Codes to scan (default 100000)."), QStringLiteral("N"),
        QStringLiteral("100000"));
    const QCommandLineOption everyOption(QStringLiteral("every"),
        QStringLiteral("Scans between samples (default 5000)."), QStringLiteral("N"),
        QStringLiteral("5000"));
    const QCommandLineOption latencyOption(QStringLiteral("latency-ms"),
        QStringLiteral("The back office's delay before each answer (default 2)."),
        QStringLiteral("MS"), QStringLiteral("2"));
    const QCommandLineOption noTeardownOption(QStringLiteral("no-teardown"),
        QStringLiteral("End without taking the screens down, so that a heap profiler counts "
                       "everything they still hold as leaked."));
    parser.addOptions({ scansOption, everyOption, latencyOption, noTeardownOption });
    parser.addHelpOption();
    parser.process(arguments);
    const int scans = std::max(1, parser.value(scansOption).toInt());
    const int every = std::max(1, parser.value(everyOption).toInt());
    const int latencyMs = std::max(0, parser.value(latencyOption).toInt());

    auto device = std::make_unique<bench::DemoDevice>(latencyMs);
    device->adoptEnvironment();

    // As main.cpp starts the kiosk: guard, log file, settings, then App.qml.
    QGuiApplication app(argc, argv);
    setApplicationIdentity();
    qInstallMessageHandler(dropMessage);
    const auto guard = InstanceGuard::ensureSingleInstance(
        {}, singleInstanceGuardName, singleInstancePipePath, onSecondInstance);
    LogFile logFile(logFilePath());
    logFile.install();
    g_nextHandler = qInstallMessageHandler(readCollectorStatistics);
    // The kiosk's first line, which opens its log file before the idle figures are taken.
    debugLog(QStringLiteral("price-checker ") + applicationVersion() + QStringLiteral(" started"));
    QQmlApplicationEngine engine;
    QQuickWindow *window = bench::loadKioskScreens(engine);
    if (!window)
        return 1;
    QObject::connect(
        guard.get(), &InstanceGuard::handOverHandled, window, [window] { bringToFront(window); });
    window->requestActivate();
    if (!QTest::qWaitForWindowActive(window))
        std::fprintf(stderr, "bench: the kiosk window did not become active\n");

    const QStringList known = device->knownBarcodes(1000);
    OutcomeWatch watch(window);
    QElapsedTimer clock;
    clock.start();
    // Idle: the screen drawn, nothing scanned yet.
    QTest::qWait(2000);
    const Sample idle = sample(0, clock);
    const QStringList idleTargets = descriptorTargets();

    // Three codes in four are known. After every seventh code the next follows at once, and
    // after every fiftieth two more do, so their requests overlap the one before them.
    int unknownTyped = 0;
    int overlapping = 0;
    int lost = 0;
    std::optional<bool> shownKnown; // what the screen shows: an item, or the message
    const auto codeAt = [&](int n) {
        return n % 4 != 3 ? known[(n / 4 * 3 + n % 4) % known.size()] : unknownCode(unknownTyped++);
    };
    const int firstCounted = std::max(every, (scans / 10 + every - 1) / every * every);
    std::vector<Sample> curve;
    std::printf("soak: %d scans, a sample every %d, back office latency %d ms, platform %s, "
                "scene graph %s\n",
        scans, every, latencyMs, qPrintable(QGuiApplication::platformName()),
        window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software ? "software"
                                                                                     : "OpenGL");
    std::printf("load average at start: %s\n", qPrintable(loadAverage()));
    std::fflush(stdout);
    for (int typed = 0; typed < scans;) {
        int burst = 1;
        if (typed % 50 == 49)
            burst = 3;
        else if (typed % 7 == 6)
            burst = 2;
        burst = std::min(burst, scans - typed);
        QStringList codes;
        for (int i = 0; i < burst; ++i)
            codes << codeAt(typed + i);
        const bool lastKnown = (typed + burst - 1) % 4 != 3;
        // A message after a message may draw nothing new; a known code always does, as no two
        // codes in a row are the same.
        watch.arm(codes.constLast(), lastKnown || shownKnown != false);
        for (const QString &code : codes) {
            for (const QChar c : code) // as a keyboard scanner types
                QTest::keyClick(window, c.toLatin1());
            QTest::keyClick(window, Qt::Key_Return);
        }
        overlapping += burst - 1;
        if (!watch.wait()) {
            ++lost;
            std::fprintf(stderr, "soak: no outcome %s for scans %d to %d\n",
                watch.stored() ? "drawn" : "stored", typed + 1, typed + burst);
        }
        shownKnown = lastKnown;
        for (int n = typed + 1; n <= typed + burst; ++n) {
            if (n % every == 0 || n == scans) {
                curve.push_back(sample(n, clock));
                const Sample &s = curve.back();
                std::fprintf(stderr,
                    "soak: %d scans, RssAnon %.2f MiB, malloc %.2f MiB, JS heap %lld B, fds %d, "
                    "threads %d, %.0f s\n",
                    n, mib(s.rssAnonKiB), mib(s.mallocKiB), s.jsHeapBytes, s.descriptors, s.threads,
                    s.seconds);
            }
        }
        typed += burst;
    }
    // Replies still on their way, connections closing, threads ending.
    QTest::qWait(3000);
    const Sample settled = sample(scans, clock);
    QStringList opened = descriptorTargets();
    for (const QString &target : idleTargets)
        opened.removeOne(target);

    // Measurement only, after the curve: what one collection of the JS heap gives back shows
    // how much of the growth was waiting for the collector.
    engine.collectGarbage();
    QTest::qWait(500);
    const Sample collected = sample(scans, clock);

    std::printf("\n%9s %12s %10s %11s %12s %5s %5s %8s %8s\n", "scans", "RssAnon MiB", "vs idle",
        "malloc MiB", "JS heap KiB", "GCs", "fds", "threads", "seconds");
    const auto row = [](const char *label, const Sample &s, const Sample &base) {
        std::printf("%9s %12.2f %+10.2f %11.2f %12s %5d %5d %8d %8.1f\n", label, mib(s.rssAnonKiB),
            mib(s.rssAnonKiB - base.rssAnonKiB), mib(s.mallocKiB),
            s.jsHeapBytes < 0 ? "-" : qPrintable(QString::number(s.jsHeapBytes / 1024.0, 'f', 1)),
            s.collections, s.descriptors, s.threads, s.seconds);
    };
    row("idle", idle, idle);
    for (const Sample &s : curve)
        row(qPrintable(QString::number(s.scans)), s, idle);
    row("settled", settled, idle);
    row("+1 GC", collected, idle);

    const auto from = std::find_if(
        curve.begin(), curve.end(), [&](const Sample &s) { return s.scans >= firstCounted; });
    std::printf("\nload average at end: %s\n", qPrintable(loadAverage()));
    if (from != curve.end() && from->scans < curve.back().scans) {
        std::printf("growth from scan %d to %d: %+.2f MiB RssAnon (malloc in use %+.2f MiB)"
                    "   target < 1 MiB\n",
            from->scans, curve.back().scans, mib(curve.back().rssAnonKiB - from->rssAnonKiB),
            mib(curve.back().mallocKiB - from->mallocKiB));
    }
    std::printf("descriptors: idle %d, settled %d (%+d)   threads: idle %d, settled %d (%+d)"
                "   target: back to idle\n",
        idle.descriptors, settled.descriptors, settled.descriptors - idle.descriptors, idle.threads,
        settled.threads, settled.threads - idle.threads);
    if (!opened.isEmpty())
        std::printf("  open since idle: %s\n", qPrintable(opened.join(QStringLiteral(", "))));
    std::printf("JS heap: %d collections ran by themselves during the run; one more at the end "
                "leaves %.1f KiB live and gives back %+.2f MiB of malloc, %+.2f MiB RssAnon\n",
        settled.collections, double(collected.jsHeapBytes) / 1024.0,
        mib(collected.mallocKiB - settled.mallocKiB),
        mib(collected.rssAnonKiB - settled.rssAnonKiB));
    std::printf("codes typed before the previous reply: %d, of which %d found the reply already "
                "in\n",
        overlapping, watch.landedEarly());
    if (lost)
        std::printf("bursts without their outcome on screen within 10 s: %d\n", lost);
    if (parser.isSet(noTeardownOption)) {
        std::fflush(stdout);
        device.reset(); // the back office ends; the engine and the window on this stack stay
        std::exit(0);
    }
    return 0;
}
