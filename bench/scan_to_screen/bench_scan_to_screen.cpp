#include "app/startup.h"
#include "bench_support.h"
#include "kiosk_screens.h"
#include "metrics/kiosk_metrics.h"
#include "platform/app_identity.h"
#include "process_figures.h"
#include "settings/settings_store.h"
#include "ui/providers/check_screen_state.h"
#include "window/frame_requests.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <cstdio>

// From the Return key of a scan to the frame that shows its item, in the real kiosk screens
// run in this process against the demo back office; beside it, in the same run, the bare
// round trip of the same request over a plain socket. Then the growth of the anonymous resident
// memory over many scans (bench/soak draws its whole curve).
namespace
{

class FrameWatch : public QObject
{
public:
    explicit FrameWatch(QQuickWindow *window)
    {
        connect(CheckScreenState::instance(), &CheckScreenState::lookupChanged, this,
            [this] { m_changed = true; });
        // The end of the frame's rendering; the software render loop used offscreen emits no
        // frameSwapped, and its flush to the window follows at once.
        connect(
            window, &QQuickWindow::afterRendering, this,
            [this] {
                if (m_changed && m_elapsedNs < 0) {
                    m_elapsedNs = m_clock.nsecsElapsed();
                    QMetaObject::invokeMethod(
                        this, [this] { m_loop.quit(); }, Qt::QueuedConnection);
                }
            },
            Qt::DirectConnection);
    }

    // Presses Return and waits for the first frame after the lookup has landed.
    double returnToFrameMs(QQuickWindow *window)
    {
        m_changed = false;
        m_elapsedNs = -1;
        m_clock.start();
        QTest::keyClick(window, Qt::Key_Return);
        if (m_elapsedNs < 0) {
            QTimer::singleShot(10000, &m_loop, &QEventLoop::quit);
            m_loop.exec();
        }
        return m_elapsedNs < 0 ? -1 : double(m_elapsedNs) / 1e6;
    }

private:
    QEventLoop m_loop;
    QElapsedTimer m_clock;
    qint64 m_elapsedNs = -1;
    bool m_changed = false;
};

double rawRoundTripMs(const QUrl &url)
{
    QElapsedTimer clock;
    clock.start();
    QTcpSocket socket;
    socket.connectToHost(url.host(), quint16(url.port(80)));
    socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    if (!socket.waitForConnected(5000))
        return -1;
    const QByteArray request = "GET " + url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority)
        + " HTTP/1.1\r\nHost: " + url.host().toUtf8() + "\r\nAuthorization: "
        + SavedData::token.toUtf8() + "\r\nOrgID: " + SavedData::organisationId.toUtf8()
        + "\r\nBranch: " + QByteArray::number(SavedData::branchId)
        + "\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n";
    socket.write(request);
    // The server may keep the connection open: the reply ends where its length says.
    QByteArray reply;
    qsizetype end = -1;
    while (end < 0 || reply.size() < end) {
        if (!socket.waitForReadyRead(5000))
            return -1;
        reply += socket.readAll();
        const qsizetype headerEnd = reply.indexOf("\r\n\r\n");
        if (end < 0 && headerEnd >= 0) {
            const QByteArray head = reply.left(headerEnd).toLower();
            const qsizetype at = head.indexOf("content-length:");
            if (at < 0)
                return -1;
            end = headerEnd + 4
                + head.mid(at + 15, head.indexOf("\r\n", at) - at - 15).trimmed().toLongLong();
        }
    }
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    const int scans = argc > 1 ? std::max(1, atoi(argv[1])) : 500;
    const int soakScans = argc > 2 ? std::max(0, atoi(argv[2])) : 10000;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The lookups log a line each; keep them out of the figures' way.
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        qputenv("QT_LOGGING_RULES", "default.debug=false");

    bench::DemoDevice device;
    device.adoptEnvironment();

    // Frames asked for as the kiosk asks for them.
    askForFramesWithoutIdleWait();
    QGuiApplication app(argc, argv);
    setApplicationIdentity();
    QQmlApplicationEngine engine;
    QQuickWindow *window = bench::loadKioskScreens(engine);
    if (!window)
        return 1;
    window->requestActivate();
    if (!QTest::qWaitForWindowActive(window))
        std::fprintf(stderr, "bench: the kiosk window did not become active\n");

    const QStringList codes = device.knownBarcodes(50);
    FrameWatch watch(window);
    auto scan = [&](int i) {
        for (const QChar c : codes[i % codes.size()]) // as a keyboard scanner types
            QTest::keyClick(window, c.toLatin1());
        return watch.returnToFrameMs(window);
    };

    for (int i = 0; i < 20; ++i) // warm up: first QML instantiations, connections
        scan(i);

    std::vector<double> kiosk, bare;
    int lost = 0;
    for (int i = 0; i < scans; ++i) {
        const QString code = codes[i % codes.size()];
        bare.push_back(rawRoundTripMs(
            QUrl(SavedData::baseUrl + QStringLiteral("priceCheck?barcode=") + code)));
        const double ms = scan(i);
        if (ms < 0)
            ++lost;
        else
            kiosk.push_back(ms);
    }

    const double k50 = bench::percentile(kiosk, 50), k99 = bench::percentile(kiosk, 99);
    const double b50 = bench::percentile(bare, 50), b99 = bench::percentile(bare, 99);
    std::printf("scan to screen over %d scans (p50, p99):\n", scans);
    std::printf("  bare request round trip    %7.2f ms  %7.2f ms\n", b50, b99);
    std::printf("  Return key to new frame    %7.2f ms  %7.2f ms\n", k50, k99);
    std::printf("  added by the kiosk         %7.2f ms  %7.2f ms   target p99 <= 16.7 ms\n",
        k50 - b50, k99 - b99);
    if (lost)
        std::printf("  scans without a frame within 10 s: %d\n", lost);

    // What counting adds to each scan (already inside the figures above): the clock reads and
    // the counters of one scan and its lookup, timed over many, beside the scan itself.
    {
        constexpr int rounds = 1'000'000;
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < rounds; ++i) {
            KioskMetrics::countScan();
            QElapsedTimer lookupTime;
            lookupTime.start();
            KioskMetrics::countLookup(i % 4 ? LookupOutcome::Found : LookupOutcome::NotFound,
                std::chrono::nanoseconds(lookupTime.nsecsElapsed()));
        }
        const double ns = double(clock.nsecsElapsed()) / rounds;
        std::printf("  counting per scan          %7.1f ns            %.5f %% of the p50 scan\n",
            ns, ns / (k50 * 1e6) * 100);
    }

    if (soakScans > 0) {
        const long before = bench::rssAnonKiB();
        for (int i = 0; i < soakScans; ++i)
            scan(i);
        const long after = bench::rssAnonKiB();
        std::printf("RssAnon over %d scans: %.1f MiB -> %.1f MiB, growth %.2f MiB"
                    "   target < 1 MiB\n",
            soakScans, before / 1024.0, after / 1024.0, (after - before) / 1024.0);
    }
    return 0;
}
