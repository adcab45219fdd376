#pragma once

#include "connectivity/connectivity.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>

// Writes the kiosk's metrics (KioskMetrics) to a file for the node exporter's textfile
// collector: at start, every 15 s, and once more when it is destroyed at the end of the
// process. Each write goes to a temporary file in the same folder, which is then renamed over
// the file, so a scrape never reads half a file. The timer asks the OS for the network links
// and writes the file on worker threads: the UI thread only takes the snapshot and draws nothing.
class MetricsFileWriter : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultInterval { 15000 };

    explicit MetricsFileWriter(QString path, std::chrono::milliseconds interval = defaultInterval,
        QObject *parent = nullptr);
    // Waits for a write in progress, then writes the file a last time.
    ~MetricsFileWriter() override;

    // Writes now and then at every interval.
    void start();

    // Writes the file now on the calling thread, with the links last seen; false on failure.
    bool writeNow();

    const QString &path() const { return m_path; }

    // Writes text to path through a temporary file in path's folder. A file that is new is
    // readable by everyone (the node exporter runs as its own user); it holds no secret.
    static bool writeFile(const QString &path, const QByteArray &text, QString *error = nullptr);

signals:
    // After each write made by the timer; for tests.
    void written(bool ok);

private:
    QCoro::Task<> tick();
    void report(bool ok, const QString &error);

    const QString m_path;
    QTimer m_timer;
    Connectivity::ConnectivityKinds m_links;
    QFuture<QString> m_pending; // the write in progress, with its failure text
    bool m_busy = false;
    bool m_failing = false; // the last write failed and said so in the log
};
