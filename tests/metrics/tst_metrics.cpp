#include "admin_process.h"
#include "api/api_exchange.h"
#include "app/startup.h"
#include "log_capture.h"
#include "metrics/kiosk_metrics.h"
#include "metrics/metrics_file.h"
#include "metrics/prometheus_text.h"
#include "platform/app_identity.h"
#include "settings/settings_store.h"
#include "tasks/blocking_wait.h"
#include "test_http_server.h"
#include "ui/start_screen_rule.h"
#include "ui/views/home_page/home_page_controller.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopedValueRollback>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <algorithm>
#include <limits>

using namespace std::chrono_literals;

namespace
{
#ifndef Q_OS_WIN
// promtool's verdict on a metrics text: empty when it passes, its complaint otherwise.
QString promtoolComplaint(const QByteArray &text)
{
    QProcess promtool;
    promtool.start(
        QStringLiteral("promtool"), { QStringLiteral("check"), QStringLiteral("metrics") });
    if (!promtool.waitForStarted(10000))
        return QStringLiteral("promtool did not start");
    promtool.write(text);
    promtool.closeWriteChannel();
    if (!promtool.waitForFinished(30000))
        return QStringLiteral("promtool did not finish");
    if (promtool.exitCode() == 0)
        return {};
    return QString::fromUtf8(promtool.readAllStandardOutput() + promtool.readAllStandardError());
}
#endif

KioskMetrics::Snapshot sampleSnapshot()
{
    KioskMetrics::Snapshot s;
    s.version = QStringLiteral("1.0");
    s.organisation = QStringLiteral("ORG-7");
    s.branchId = 3;
    s.branchName = QStringLiteral("Say \"hi\" \\ to\nChilonzor 🏪");
    s.signedIn = true;
    s.startTimeSeconds = 1765883000.25;
    s.links = { Connectivity::ConnectivityKind::ethernet, Connectivity::ConnectivityKind::vpn };
    s.scans = 7;
    s.lookups = { 3, 2, 1, 1, 0 };
    s.durationBuckets = { 1, 2, 0, 0, 0, 0, 0, 1, 0, 0, 1, 2 };
    s.durationSumSeconds = 31.5;
    s.lastFoundSeconds = 1765883100.5;
    s.settingsErrors = 1;
    s.logLinesDropped = 4;
    s.writtenSeconds = 1765883115;
    return s;
}
} // namespace

// The metrics file: the text format as Prometheus reads it, what the kiosk counts on the scan
// road, and the file written whole for the node exporter.
class TestMetrics : public QObject
{
    Q_OBJECT
    // The lookups' server: their address is fixed at the first lookup of the process.
    TestHttpServer m_server;

private slots:
    void initTestCase()
    {
        setApplicationIdentity();
        waitForTask(SettingsStore::instance().initialize());
        m_server.setHandler([](const RecordedRequest &request) {
            const QString code = QUrlQuery(QUrl(QString::fromLatin1(request.target)).query())
                                     .queryItemValue(QStringLiteral("barcode"));
            if (code == u"known")
                return ScriptedReply { TestHttpServer::response(
                    200, R"({"code":0,"message":"OK","data":{"name":"Milk","prices":[]}})") };
            if (code == u"unknown")
                return ScriptedReply { TestHttpServer::response(
                    404, R"({"code":50026,"message":"Not found","data":null})") };
            if (code == u"refused")
                return ScriptedReply { TestHttpServer::response(
                    400, R"({"code":7,"message":"Closed","data":null})") };
            if (code == u"slow") // never answered
                return ScriptedReply { .held = true };
            return ScriptedReply { TestHttpServer::response(200, "not json") };
        });
        SavedData::baseUrl = m_server.url();
    }

    void init() { KioskMetrics::resetForTests(); }

    void labelValuesAndNumbers_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("escaped");
        QTest::newRow("plain") << QStringLiteral("Main branch") << QByteArray("Main branch");
        QTest::newRow("quote") << QStringLiteral("a\"b") << QByteArray("a\\\"b");
        QTest::newRow("backslash") << QStringLiteral("a\\b") << QByteArray("a\\\\b");
        QTest::newRow("newline") << QStringLiteral("a\nb") << QByteArray("a\\nb");
        QTest::newRow("outside the BMP, whole")
            << QStringLiteral("Филиал 🏪") << QStringLiteral("Филиал 🏪").toUtf8();
    }

    void labelValuesAndNumbers()
    {
        QFETCH(QString, value);
        QFETCH(QByteArray, escaped);
        QCOMPARE(prometheus::escapeLabelValue(value), escaped);
    }

    void numbers()
    {
        QCOMPARE(prometheus::formatValue(0), QByteArray("0"));
        QCOMPARE(prometheus::formatValue(10), QByteArray("10"));
        QCOMPARE(prometheus::formatValue(0.005), QByteArray("0.005"));
        QCOMPARE(prometheus::formatValue(2.5), QByteArray("2.5"));
        QCOMPARE(prometheus::formatValue(1765883000.123), QByteArray("1765883000.123"));
        QCOMPARE(
            prometheus::formatValue(std::numeric_limits<double>::infinity()), QByteArray("+Inf"));
        QCOMPARE(
            prometheus::formatValue(std::numeric_limits<double>::quiet_NaN()), QByteArray("NaN"));
        QCOMPARE(prometheus::escapeHelp(u"a \"b\" \\ c\nd"), QByteArray("a \"b\" \\\\ c\\nd"));
    }

    // Buckets are cumulative, end with +Inf, and _count equals the +Inf bucket.
    void histogramIsCumulative()
    {
        prometheus::TextWriter w;
        const double bounds[] = { 0.1, 1 };
        const quint64 counts[] = { 2, 0, 3 };
        w.histogram("x_seconds", u"Help.", bounds, counts, 7.25);
        QCOMPARE(w.text(),
            QByteArray("# HELP x_seconds Help.\n# TYPE x_seconds histogram\n"
                       "x_seconds_bucket{le=\"0.1\"} 2\nx_seconds_bucket{le=\"1\"} 2\n"
                       "x_seconds_bucket{le=\"+Inf\"} 5\nx_seconds_sum 7.25\n"
                       "x_seconds_count 5\n"));
    }

    // The whole file, every sample with each of its label values, and a branch name that
    // needs every escape: as the fixture has it, and as promtool reads it.
    void renderedFilePassesPromtool()
    {
        const QByteArray text = KioskMetrics::render(sampleSnapshot());
        QFile fixture(QStringLiteral(PC_TEST_DATA_DIR "/metrics/sample.prom"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        const QList<QByteArray> expected = fixture.readAll().split('\n');
        const QList<QByteArray> rendered = text.split('\n');
        for (qsizetype i = 0; i < std::max(expected.size(), rendered.size()); ++i)
            QCOMPARE(rendered.value(i), expected.value(i));

#ifdef Q_OS_WIN
        // No promtool here: scripts/windows-test checks the file with it afterwards.
        QFile renderedFile(qEnvironmentVariable("PRICE_CHECKER_TEST_FILES") + "/rendered.prom");
        QVERIFY2(renderedFile.open(QIODevice::WriteOnly) && renderedFile.write(text) == text.size(),
            "PRICE_CHECKER_TEST_FILES names no folder for the rendered file");
#else
        if (QStandardPaths::findExecutable(QStringLiteral("promtool")).isEmpty())
            QFAIL("promtool is not installed: scripts/setup installs it (Debian's prometheus)");
        const QString complaint = promtoolComplaint(text);
        QVERIFY2(complaint.isEmpty(), qPrintable(complaint + u'\n' + QString::fromUtf8(text)));
#endif
    }

    // Neither the token nor the server's address (which may carry credentials) is a label.
    void noSecretInTheFile()
    {
        const QScopedValueRollback token(SavedData::token, QStringLiteral("s3cret-token"));
        const QScopedValueRollback url(
            SavedData::baseUrl, QStringLiteral("http://user:pw@10.0.0.5/"));
        const QByteArray text = KioskMetrics::render(KioskMetrics::snapshot({}));
        QVERIFY(!text.contains("s3cret"));
        QVERIFY(!text.contains("10.0.0.5"));
    }

    // A duration on a bucket's bound counts in that bucket (le is "less or equal").
    void durationsLandInTheirBuckets()
    {
        KioskMetrics::countLookup(LookupOutcome::Found, 5ms);
        KioskMetrics::countLookup(LookupOutcome::Found, 5001us);
        KioskMetrics::countLookup(LookupOutcome::NotFound, 10s);
        KioskMetrics::countLookup(LookupOutcome::TimedOut, 11s);
        const KioskMetrics::Snapshot s = KioskMetrics::snapshot({});
        QCOMPARE(s.durationBuckets[0], 1u);
        QCOMPARE(s.durationBuckets[1], 1u);
        QCOMPARE(s.durationBuckets[KioskMetrics::lookupBuckets.size() - 1], 1u);
        QCOMPARE(s.durationBuckets[KioskMetrics::lookupBuckets.size()], 1u);
        QCOMPARE(s.lookups[std::size_t(LookupOutcome::Found)], 2u);
        QCOMPARE(s.lookups[std::size_t(LookupOutcome::TimedOut)], 1u);
        QVERIFY(qAbs(s.durationSumSeconds - 21.010001) < 1e-9);
        QVERIFY(s.lastFoundSeconds > 1.7e9);
    }

    // Every scan of the price check screen is counted once, each lookup by how it ended and
    // with its time, against a real server on 127.0.0.1.
    void scansAreCountedByOutcome()
    {
        SavedData::token = QStringLiteral("token");

        HomePageController controller;
        QSignalSpy finished(&controller, &HomePageController::lookupFinished);
        const QStringList codes { "known", "unknown", "refused", "slow", "broken", "known" };
        for (const QString &code : codes) {
            const qsizetype before = finished.size();
            // Only the lookup that is never answered has a short limit; the others take the
            // time they need.
            const QScopedValueRollback limit(ApiTimeLimit::priceLookup,
                code == u"slow" ? std::chrono::milliseconds(300) : ApiTimeLimit::priceLookup);
            controller.submit(code);
            QVERIFY(QTest::qWaitFor([&] { return finished.size() > before; }, 30000));
        }

        const KioskMetrics::Snapshot s = KioskMetrics::snapshot({});
        QCOMPARE(s.scans, quint64(codes.size()));
        const std::array<quint64, KioskMetrics::outcomeCount> expected { 2, 1, 1, 1, 1 };
        QCOMPARE(s.lookups, expected);
        quint64 timed = 0;
        for (const quint64 n : s.durationBuckets)
            timed += n;
        QCOMPARE(timed, quint64(codes.size()));
        // The timed-out lookup waited out its 300 ms limit.
        QVERIFY(s.durationSumSeconds >= 0.3);
        QVERIFY(s.durationBuckets[0] + s.durationBuckets[1] + s.durationBuckets[2]
                + s.durationBuckets[3] + s.durationBuckets[4] + s.durationBuckets[5]
            < timed);
        QVERIFY(s.lastFoundSeconds > 0);
    }

    // Which samples one lookup moves: the scans, its own outcome's count and the histogram's,
    // and the last-found time only when it found an item.
    void lookupMovesItsSamples_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QByteArray>("label"); // the outcome's label in the file
        QTest::newRow("found") << "known" << QByteArray("found");
        QTest::newRow("not found") << "unknown" << QByteArray("not_found");
        QTest::newRow("refused") << "refused" << QByteArray("refused");
        QTest::newRow("timed out") << "slow" << QByteArray("timed_out");
        QTest::newRow("failed") << "broken" << QByteArray("failed");
    }
    void lookupMovesItsSamples()
    {
        QFETCH(QString, code);
        QFETCH(QByteArray, label);
        const QScopedValueRollback token(SavedData::token, QStringLiteral("token"));
        const QScopedValueRollback limit(ApiTimeLimit::priceLookup,
            code == u"slow" ? std::chrono::milliseconds(300) : ApiTimeLimit::priceLookup);
        const QByteArray before = KioskMetrics::render(KioskMetrics::snapshot({}));

        HomePageController controller;
        QSignalSpy finished(&controller, &HomePageController::lookupFinished);
        controller.submit(code);
        QVERIFY(finished.wait(30000));

        // The samples of the file that moved, but for the time it was written at; the buckets
        // apart, as the lookup's time decides which of them move.
        const QByteArray after = KioskMetrics::render(KioskMetrics::snapshot({}));
        const QList<QByteArray> beforeLines = before.split('\n');
        QList<QByteArray> moved;
        QList<QByteArray> movedBuckets;
        for (const QByteArray &line : after.split('\n')) {
            if (beforeLines.contains(line)
                || line.startsWith("price_checker_metrics_written_timestamp_seconds "))
                continue;
            const QByteArray name = line.left(line.lastIndexOf(' '));
            (name.startsWith("price_checker_lookup_duration_seconds_bucket") ? movedBuckets : moved)
                << name;
        }
        QList<QByteArray> expected { "price_checker_scans_total",
            "price_checker_lookups_total{outcome=\"" + label + "\"}",
            "price_checker_lookup_duration_seconds_sum",
            "price_checker_lookup_duration_seconds_count" };
        if (label == "found")
            expected << "price_checker_last_found_timestamp_seconds";
        std::sort(expected.begin(), expected.end());
        std::sort(moved.begin(), moved.end());
        QCOMPARE(moved, expected);
        QVERIFY(after.contains("price_checker_lookups_total{outcome=\"" + label + "\"} 1\n"));
        QVERIFY(movedBuckets.contains("price_checker_lookup_duration_seconds_bucket{le=\"+Inf\"}"));
    }

    // The gauge reads the saved sign-in as the start screen does: the flag, a token and an
    // address, each needed.
    void signedInGauge_data()
    {
        QTest::addColumn<bool>("flag");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QByteArray>("sample");
        const QString token = QStringLiteral("t");
        const QString address = QStringLiteral("http://127.0.0.1:1/");
        QTest::newRow("complete") << true << token << address << QByteArray("1");
        QTest::newRow("flag only") << true << QString() << QString() << QByteArray("0");
        QTest::newRow("no token") << true << QString() << address << QByteArray("0");
        QTest::newRow("no address") << true << token << QString() << QByteArray("0");
        QTest::newRow("token and address, no flag") << false << token << address << QByteArray("0");
    }
    void signedInGauge()
    {
        QFETCH(bool, flag);
        QFETCH(QString, token);
        QFETCH(QString, address);
        QFETCH(QByteArray, sample);
        const QScopedValueRollback savedFlag(SavedData::isAuthenticated, flag);
        const QScopedValueRollback savedToken(SavedData::token, token);
        const QScopedValueRollback savedAddress(SavedData::baseUrl, address);
        const QByteArray text = KioskMetrics::render(KioskMetrics::snapshot({}));
        QVERIFY2(text.contains("\nprice_checker_signed_in " + sample + "\n"), text.constData());
        QCOMPARE(StartScreenRule::savedSignInIsComplete(), sample == "1");
    }

    // The file is replaced whole through a temporary file in its folder, readable by the node
    // exporter; a folder that cannot be written says so once in the log, and again when it
    // works once more.
    void fileIsReplacedWhole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("metrics/price-checker.prom"));
        LogCapture log;
        {
            MetricsFileWriter writer(path);
            QVERIFY(!writer.writeNow());
            QVERIFY(!writer.writeNow());
            QCOMPARE(log.lines().filter(QStringLiteral("metrics: cannot write")).size(), 1);

            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("metrics")));
            KioskMetrics::countScan();
            QVERIFY(writer.writeNow());
            QCOMPARE(log.lines().filter(QStringLiteral(" again")).size(), 1);
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(file.readAll().contains("price_checker_scans_total 1\n"));
            QVERIFY(QFileInfo(path).permissions().testFlag(QFileDevice::ReadOther));
            KioskMetrics::countScan();
        }
        // Written once more at the end.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("price_checker_scans_total 2\n"));
        QCOMPARE(QDir(dir.filePath(QStringLiteral("metrics"))).entryList(QDir::Files),
            QStringList { QStringLiteral("price-checker.prom") });
    }

    // The option takes the next argument or its =value; a hand-over argument stays one.
    void metricsFileOption_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("path");
        QTest::newRow("separate") << QStringList { "--metrics-file", "/m/a.prom", "4780001" }
                                  << QStringLiteral("/m/a.prom");
        QTest::newRow("joined") << QStringList { "--fullscreen", "--metrics-file=/m/b.prom" }
                                << QStringLiteral("/m/b.prom");
        QTest::newRow("empty turns it off") << QStringList { "--metrics-file=" } << QString();
    }

    // Given last, with no value after it, the option is unknown: reported and left out, the
    // default path kept, and nothing past the list read.
    void metricsFileOptionWithoutValue()
    {
        const KioskOptions options = parseKioskOptions(
            { QStringLiteral("--fullscreen"), QStringLiteral("--metrics-file") });
        QCOMPARE(options.unknown, QStringList { QStringLiteral("--metrics-file") });
        QVERIFY(!options.metricsFile);
        QVERIFY(options.fullscreen);
    }

    void metricsFileOption()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, path);
        const KioskOptions options = parseKioskOptions(arguments);
        QVERIFY(options.unknown.isEmpty());
        QCOMPARE(metricsFilePath(options), path);
    }

    // price-checker-admin metrics prints the file as it is; without one it says so.
    void adminPrintsTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("price-checker.prom"));
        AdminRun run = runAdmin({ QStringLiteral("metrics"), QStringLiteral("--file"), path });
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.out.isEmpty());
        QVERIFY(run.err.contains("Cannot read"));

        const QByteArray text = KioskMetrics::render(sampleSnapshot());
        QVERIFY(MetricsFileWriter::writeFile(path, text));
        run = runAdmin({ QStringLiteral("metrics"), QStringLiteral("--file"), path });
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, text);
        QCOMPARE(runAdmin({ QStringLiteral("metrics"), QStringLiteral("--files") }).exitCode, 64);
    }

    // The timer's round: the links are asked for away from the UI thread, the file follows.
    void timerWritesTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("price-checker.prom"));
        Connectivity::setSource([] {
            return Connectivity::ConnectivityKinds { Connectivity::ConnectivityKind::wifi };
        });
        MetricsFileWriter writer(path, 50ms);
        QSignalSpy written(&writer, &MetricsFileWriter::written);
        writer.start();
        QVERIFY(written.wait(5000));
        QVERIFY(written.wait(5000));
        QCOMPARE(written.last().at(0).toBool(), true);
        Connectivity::setSource({});
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("price_checker_link_up{kind=\"wifi\"} 1\n"));
    }
};

QTEST_MAIN(TestMetrics)
#include "tst_metrics.moc"
