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

// The metrics file the kiosk writes: the option's when given, else the build's default
// (PRICE_CHECKER_METRICS_FILE), which applies only where its folder exists, so that a device
// without the monitoring set up has no file written and no failure logged. Empty: none.
QString metricsFilePath(const KioskOptions &options);

// Reads the options from the arguments that follow the program name.
KioskOptions parseKioskOptions(const QStringList &arguments);

// The text of --help, and the line of --version.
QString kioskHelpText();
QString kioskVersionText();

// The version of the kiosk and its tools, as the build names it ("1.0").
QString applicationVersion();

// Called on the UI thread once for each later start, with that start's arguments in order.
void onSecondInstance(const QStringList &arguments);

// Runs every start-up task at once; completes when all have, and fails if one fails.
QCoro::Task<> startUpTasks();

// How long start-up waits for settings that another process holds open (a support command
// that is still running, for example) before it gives up. Tests shorten it.
inline int settingsLockWaitMs = 10000;
inline constexpr int settingsLockRetryMs = 250;

// Waits for startUpTasks in a local event loop, trying again while another process
// holds the settings, up to settingsLockWaitMs. Returns the failure's text, or nothing when
// every task has completed.
std::optional<QString> runStartUpTasks();
