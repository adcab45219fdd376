#pragma once

#include "kiosk_options.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>

// The pieces of the kiosk's start-up that main strings together.

// Key of the first-instance test, and the pipe a later start hands its arguments to.
inline const QString singleInstanceGuardName = QStringLiteral("zelt_price_checker");
inline const QString singleInstancePipePath = QStringLiteral("\\\\.\\pipe\\zelt_price_checker");

// Exit codes of the kiosk besides 0 (which a later start also returns).
enum StartUpExitCode : int {
    exitNoWindow = 1, // the root view could not be built
    exitSettingsUnavailable = 2, // the saved settings could not be opened, even after recovery
};

// The metrics file the kiosk writes: the option's when given, else (on Windows) the one the
// installer recorded in HKLM\Software\Zelt\PriceChecker, value MetricsFile, else the build's
// default (PRICE_CHECKER_METRICS_FILE), which applies only where its folder exists, so that a
// device without the monitoring set up has no file written and no failure logged. Empty: none.
QString metricsFilePath(const KioskOptions &options);

// Reads the options from the arguments that follow the program name.
KioskOptions parseKioskOptions(const QStringList &arguments);

// The text of --help, and the line of --version.
QString kioskHelpText();
QString kioskVersionText();

// The version of the kiosk and its tools, as the build names it ("1.0").
QString applicationVersion();

// Called on the UI thread once for each later start, with that start's arguments in order.
// Logs each as "value = " and the argument, escaped and bounded as a scanned code is; past
// maxLoggedHandOverArguments one line says how many more there were.
inline constexpr qsizetype maxLoggedHandOverArguments = 32;
void onSecondInstance(const QStringList &arguments);

// Runs every start-up task at once; completes when all have, and fails if one fails.
QCoro::Task<> startUpTasks();

// How long start-up waits for settings that another process holds open (a support command
// that is still running, for example) before it gives up. Tests shorten it.
inline int settingsLockWaitMs = 10000;
inline constexpr int settingsLockRetryMs = 250;

// Why start-up stopped.
struct StartUpFailure {
    enum class Cause {
        settingsUnwritable, // this user cannot use the settings files; they are kept as they are
        settingsInUse, // another process or program held them for the whole wait
        other,
    };
    Cause cause = Cause::other;
    QString text; // the whole line, for the log and standard error
    QString technical; // the system's own words, for the screen's small line
};

// Waits for startUpTasks in a local event loop, trying again while another process
// holds the settings (their lock, or a file that a backup or antivirus tool has open without
// sharing it), up to settingsLockWaitMs. Returns the failure, or nothing when every task has
// completed.
std::optional<StartUpFailure> runStartUpTasks();
