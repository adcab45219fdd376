#include "metrics/metrics_path.h"

#include <QDir>
#include <QFileInfo>
#ifdef Q_OS_WIN
#include <QSettings>
#endif

#ifndef PRICE_CHECKER_METRICS_FILE
#define PRICE_CHECKER_METRICS_FILE ""
#endif

QString metricsFilePath(const KioskOptions &options)
{
    if (options.metricsFile)
        return *options.metricsFile;
#ifdef Q_OS_WIN
    // The installer records the machine's choice (/METRICSFILE=, empty for none); it applies
    // as it stands, the installer having made its folder.
    const QSettings machine(
        QStringLiteral("HKEY_LOCAL_MACHINE\\" PRICE_CHECKER_MACHINE_KEY), QSettings::NativeFormat);
    if (const QVariant chosen = machine.value(QStringLiteral("MetricsFile")); chosen.isValid())
        return chosen.toString();
#endif
    const QString path = QStringLiteral(PRICE_CHECKER_METRICS_FILE);
    if (path.isEmpty() || !QFileInfo(path).absoluteDir().exists())
        return {};
    return path;
}

QString defaultMetricsFileText()
{
    return QStringLiteral(PRICE_CHECKER_METRICS_FILE).isEmpty()
        ? QStringLiteral("none")
        : QStringLiteral(PRICE_CHECKER_METRICS_FILE " where its folder exists");
}
