#pragma once

#include "metrics/metrics_path.h"
#include "options/kiosk_options.h"
#include "platform/app_identity.h"
#include "single_instance/instance_names.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>

// The pieces of the kiosk's start-up that main strings together.

// Exit codes of the kiosk besides 0 (which a later start also returns).
enum StartUpExitCode : int {
    exitNoWindow = 1, // the root view could not be built
    exitSettingsUnavailable = 2, // the saved settings could not be opened, even after recovery
};

// The text of --help, and the line of --version.
QString kioskHelpText();
QString kioskVersionText();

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
