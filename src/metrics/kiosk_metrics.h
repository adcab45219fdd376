#pragma once

#include "api/item/item_lookup_result.h"
#include "connectivity/connectivity.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <chrono>

// The kiosk's own figures for the fleet's monitoring: what scans and lookups there were and how
// long the lookups took. Counting is a few relaxed atomic additions, with no lock, no
// allocation and no system call but the clock read for a found item, so a scan cannot measure
// it; the metrics file writer reads the counters every 15 s (metrics/metrics_file.h).
namespace KioskMetrics
{

// Upper bounds of the lookup time histogram's buckets, in seconds.
inline constexpr std::array<double, 11> lookupBuckets { 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5,
    1.0, 2.5, 5.0, 10.0 };
inline constexpr int outcomeCount = 5;

// A code was submitted on the price check screen.
void countScan();
// A lookup ended, with the time from the request's start to its result.
void countLookup(LookupOutcome outcome, std::chrono::nanoseconds duration);

// Everything the metrics file shows, read at one moment.
struct Snapshot {
    // The device.
    QString version;
    QString organisation;
    qint64 branchId = 0;
    QString branchName;
    bool signedIn = false;
    double startTimeSeconds = 0;
    Connectivity::ConnectivityKinds links;
    // The counters.
    quint64 scans = 0;
    std::array<quint64, outcomeCount> lookups {}; // by LookupOutcome
    std::array<quint64, lookupBuckets.size() + 1> durationBuckets {}; // not cumulative
    double durationSumSeconds = 0;
    double lastFoundSeconds = 0; // 0 until an item was found
    quint64 settingsErrors = 0;
    quint64 logLinesDropped = 0;
    double writtenSeconds = 0; // when this snapshot was taken
};

// The counters now, the device's settings from SavedData and the given links.
Snapshot snapshot(const Connectivity::ConnectivityKinds &links);

// The Prometheus text format of a snapshot.
QByteArray render(const Snapshot &snapshot);

// The outcome's label value: found, not_found, refused, timed_out, failed.
const char *outcomeName(LookupOutcome outcome);

// The process's start, as the metrics report it; set once by the kiosk at start-up.
void markStart();

// Sets every counter back to zero; for tests.
void resetForTests();

} // namespace KioskMetrics
