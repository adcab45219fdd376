#include "metrics/kiosk_metrics.h"

#include "log/debug_log.h"
#include "metrics/prometheus_text.h"
#include "settings/settings_store.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMetaEnum>
#include <atomic>

namespace KioskMetrics
{

namespace
{
// Counted on the UI thread today; atomics keep a count from another thread sound, and relaxed
// order costs no more than a plain add.
std::atomic<quint64> g_scans { 0 };
std::array<std::atomic<quint64>, outcomeCount> g_lookups {};
std::array<std::atomic<quint64>, lookupBuckets.size() + 1> g_buckets {};
std::atomic<quint64> g_durationSumNs { 0 };
std::atomic<qint64> g_lastFoundMs { 0 };
std::atomic<qint64> g_startMs { 0 };

constexpr auto relaxed = std::memory_order_relaxed;

// A label holds at most this many characters: a branch name comes from the server.
constexpr qsizetype maxLabelLength = 200;

QString bounded(const QString &text)
{
    if (text.size() <= maxLabelLength)
        return text;
    qsizetype cut = maxLabelLength;
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut);
}

double seconds(qint64 ms)
{
    return double(ms) / 1000.0;
}

// The kinds a link can be of, as status names them, without "none".
constexpr Connectivity::ConnectivityKind linkKinds[]
    = { Connectivity::ConnectivityKind::wifi, Connectivity::ConnectivityKind::mobile,
          Connectivity::ConnectivityKind::ethernet, Connectivity::ConnectivityKind::bluetooth,
          Connectivity::ConnectivityKind::vpn, Connectivity::ConnectivityKind::other };

// The kind's name as `status` writes it.
QString linkName(Connectivity::ConnectivityKind kind)
{
    return QString::fromLatin1(
        QMetaEnum::fromType<Connectivity::ConnectivityKind>().valueToKey(int(kind)));
}

constexpr LookupOutcome outcomes[outcomeCount] = { LookupOutcome::Found, LookupOutcome::NotFound,
    LookupOutcome::Refused, LookupOutcome::TimedOut, LookupOutcome::Failed };
} // namespace

const char *outcomeName(LookupOutcome outcome)
{
    switch (outcome) {
    case LookupOutcome::Found:
        return "found";
    case LookupOutcome::NotFound:
        return "not_found";
    case LookupOutcome::Refused:
        return "refused";
    case LookupOutcome::TimedOut:
        return "timed_out";
    case LookupOutcome::Failed:
        break;
    }
    return "failed";
}

#ifdef PRICE_CHECKER_NO_COUNTING
void countScan() { }
void countLookup(LookupOutcome, std::chrono::nanoseconds) { }
#else
void countScan()
{
    g_scans.fetch_add(1, relaxed);
}

void countLookup(LookupOutcome outcome, std::chrono::nanoseconds duration)
{
    const auto index = std::size_t(outcome);
    g_lookups[index < g_lookups.size() ? index : std::size_t(LookupOutcome::Failed)].fetch_add(
        1, relaxed);
    const double s = std::chrono::duration<double>(duration).count();
    std::size_t bucket = 0;
    while (bucket < lookupBuckets.size() && s > lookupBuckets[bucket])
        ++bucket;
    g_buckets[bucket].fetch_add(1, relaxed);
    g_durationSumNs.fetch_add(quint64(std::max<qint64>(0, duration.count())), relaxed);
    if (outcome == LookupOutcome::Found)
        g_lastFoundMs.store(QDateTime::currentMSecsSinceEpoch(), relaxed);
}
#endif

void markStart()
{
    g_startMs.store(QDateTime::currentMSecsSinceEpoch(), relaxed);
}

void resetForTests()
{
    g_scans = 0;
    for (auto &c : g_lookups)
        c = 0;
    for (auto &c : g_buckets)
        c = 0;
    g_durationSumNs = 0;
    g_lastFoundMs = 0;
}

Snapshot snapshot(const Connectivity::ConnectivityKinds &links)
{
    Snapshot s;
    s.version = QCoreApplication::applicationVersion();
    s.organisation = SavedData::organisationId;
    s.branchId = SavedData::branchId;
    s.branchName = SavedData::branchName;
    // As the kiosk decides its first screen.
    s.signedIn = SavedData::signInIsComplete();
    s.startTimeSeconds = seconds(g_startMs.load(relaxed));
    s.links = links;
    s.scans = g_scans.load(relaxed);
    for (std::size_t i = 0; i < g_lookups.size(); ++i)
        s.lookups[i] = g_lookups[i].load(relaxed);
    for (std::size_t i = 0; i < g_buckets.size(); ++i)
        s.durationBuckets[i] = g_buckets[i].load(relaxed);
    s.durationSumSeconds = double(g_durationSumNs.load(relaxed)) / 1e9;
    s.lastFoundSeconds = seconds(g_lastFoundMs.load(relaxed));
    s.settingsErrors = SettingsStore::failedSaves();
    s.logLinesDropped = LogFile::droppedLinesTotal();
    s.writtenSeconds = seconds(QDateTime::currentMSecsSinceEpoch());
    return s;
}

QByteArray render(const Snapshot &s)
{
    using prometheus::TextWriter;
    TextWriter w;
    w.family("price_checker_info", "gauge",
        u"The kiosk's version and the organisation and branch it is signed in to.");
    w.sample("price_checker_info",
        { { "version", bounded(s.version) }, { "organisation", bounded(s.organisation) },
            { "branch_id", QString::number(s.branchId) },
            { "branch_name", bounded(s.branchName) } },
        quint64(1));
    w.family("price_checker_signed_in", "gauge",
        u"1 when sign-in and branch choice are complete, so the price check screen shows.");
    w.sample("price_checker_signed_in", {}, quint64(s.signedIn ? 1 : 0));
    w.family("price_checker_start_time_seconds", "gauge",
        u"Start time of the kiosk since the Unix epoch in seconds.");
    w.sample("price_checker_start_time_seconds", {}, s.startTimeSeconds);
    w.family("price_checker_metrics_written_timestamp_seconds", "gauge",
        u"When the kiosk wrote this file, since the Unix epoch in seconds.");
    w.sample("price_checker_metrics_written_timestamp_seconds", {}, s.writtenSeconds);

    w.family("price_checker_scans_total", "counter", u"Codes submitted on the price check screen.");
    w.sample("price_checker_scans_total", {}, s.scans);
    w.family("price_checker_lookups_total", "counter", u"Price lookups by how they ended.");
    for (const LookupOutcome outcome : outcomes) {
        w.sample("price_checker_lookups_total",
            { { "outcome", QString::fromLatin1(outcomeName(outcome)) } },
            s.lookups[std::size_t(outcome)]);
    }
    w.histogram("price_checker_lookup_duration_seconds",
        u"Time from the start of a price lookup to its result.", lookupBuckets, s.durationBuckets,
        s.durationSumSeconds);
    w.family("price_checker_last_found_timestamp_seconds", "gauge",
        u"When a lookup last found an item, since the Unix epoch in seconds; 0 when none has.");
    w.sample("price_checker_last_found_timestamp_seconds", {}, s.lastFoundSeconds);

    w.family("price_checker_link_up", "gauge", u"1 for each kind of network link that is up.");
    for (const Connectivity::ConnectivityKind kind : linkKinds) {
        w.sample("price_checker_link_up", { { "kind", linkName(kind) } },
            quint64(s.links.contains(kind) ? 1 : 0));
    }
    w.family("price_checker_settings_errors_total", "counter",
        u"Settings that could not be saved, and settings files that had to start afresh.");
    w.sample("price_checker_settings_errors_total", {}, s.settingsErrors);
    w.family("price_checker_log_lines_dropped_total", "counter",
        u"Log lines dropped because the log file could not keep up.");
    w.sample("price_checker_log_lines_dropped_total", {}, s.logLinesDropped);
    return w.text();
}

} // namespace KioskMetrics
