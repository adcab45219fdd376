#pragma once

#include "options/kiosk_options.h"

#include <QString>

// The metrics file the kiosk writes: the option's when given, else (on Windows) the one the
// installer recorded in HKLM\Software\Zelt\PriceChecker, value MetricsFile, else the build's
// default (PRICE_CHECKER_METRICS_FILE), which applies only where its folder exists, so that a
// device without the monitoring set up has no file written and no failure logged. Empty: none.
QString metricsFilePath(const KioskOptions &options);

// The build's default as --help words it: the path and where it applies, or "none".
QString defaultMetricsFileText();
