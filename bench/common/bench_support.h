#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <vector>

// What the kiosk benchmarks share: a private home for settings, the demo back office running
// in its own process, a device signed in to it, and the small statistics they print.
namespace bench
{

// Percentile p (0..100) of the samples, nearest rank.
double percentile(std::vector<double> samples, double p);

// Proportional set size of a process in KiB, from /proc; -1 when it cannot be read.
long pssKiB(qint64 pid);

// Processes other than this one and `except` that have the Qt GUI library mapped: their shared
// pages lower the others' proportional set sizes, and their work slows the others' starts.
int otherQtProcesses(const QList<qint64> &except = {});

// The system's load average over the last minute.
double loadAverage();

class DemoDevice
{
public:
    // Makes a private home (data, config, runtime folders), starts demo-backoffice on a free
    // port with the given simulated latency, and signs the device in with price-checker-admin
    // unless `signedIn` is false (the kiosk then starts on its login screen). Exits the
    // process with a message when any of it fails.
    explicit DemoDevice(int latencyMs = 0, bool signedIn = true);
    ~DemoDevice();

    // Environment for a child process that runs as this device.
    QProcessEnvironment environment() const;
    // Points this process's own settings folders at the device's home. Call it before the
    // application object is created.
    void adoptEnvironment() const;

    QString serverUrl() const { return m_serverUrl; }
    // Some barcodes of the demo catalogue, known to the server.
    QStringList knownBarcodes(int count) const;

private:
    QTemporaryDir m_home;
    qint64 m_backofficePid = 0;
    QString m_serverUrl;
};

} // namespace bench
