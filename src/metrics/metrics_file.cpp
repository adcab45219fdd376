#include "metrics/metrics_file.h"

#include "log/debug_log.h"
#include "metrics/kiosk_metrics.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QtConcurrent>

MetricsFileWriter::MetricsFileWriter(
    QString path, std::chrono::milliseconds interval, QObject *parent)
    : QObject(parent)
    , m_path(std::move(path))
{
    m_timer.setInterval(interval);
    connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
}

MetricsFileWriter::~MetricsFileWriter()
{
    m_timer.stop();
    m_pending.waitForFinished();
    writeNow();
}

void MetricsFileWriter::start()
{
    m_timer.start();
    tick();
}

bool MetricsFileWriter::writeFile(const QString &path, const QByteArray &text, QString *error)
{
    QSaveFile file(path);
    const bool existed = QFileInfo::exists(path);
    bool ok = file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    if (ok && !existed) {
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner
            | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }
    ok = ok && file.commit();
    if (!ok && error)
        *error = file.errorString();
    if (!ok)
        file.cancelWriting();
    return ok;
}

bool MetricsFileWriter::writeNow()
{
    QString error;
    const bool ok
        = writeFile(m_path, KioskMetrics::render(KioskMetrics::snapshot(m_links)), &error);
    report(ok, error);
    return ok;
}

void MetricsFileWriter::report(bool ok, const QString &error)
{
    // One line when writing starts to fail and one when it works again, not one every 15 s.
    if (!ok && !m_failing)
        debugLog(QStringLiteral("metrics: cannot write ") + m_path + QStringLiteral(": ") + error);
    else if (ok && m_failing)
        debugLog(QStringLiteral("metrics: writing ") + m_path + QStringLiteral(" again"));
    m_failing = !ok;
}

QCoro::Task<> MetricsFileWriter::tick()
{
    if (m_busy)
        co_return; // the disk or the OS is slow: this round is skipped, not queued
    m_busy = true;
    const QPointer<MetricsFileWriter> self(this);
    const Connectivity::ConnectivityKinds links = co_await Connectivity::checkConnectivity();
    if (!self)
        co_return;
    m_links = links;
    const QByteArray text = KioskMetrics::render(KioskMetrics::snapshot(m_links));
    const QString path = m_path;
    m_pending = QtConcurrent::run([path, text] {
        QString error;
        return writeFile(path, text, &error) ? QString() : error;
    });
    const QString error = co_await QFuture<QString>(m_pending);
    if (!self)
        co_return;
    m_busy = false;
    report(error.isNull(), error);
    emit written(error.isNull());
}
