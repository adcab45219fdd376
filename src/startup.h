#pragma once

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

// Called on the UI thread once for each later start, with that start's arguments in order.
void onSecondInstance(const QStringList &arguments);

// Runs every start-up task at once; completes when all have, and fails if one fails.
QCoro::Task<> _waitBeforeRunningApp();

// Waits for _waitBeforeRunningApp in a local event loop. Returns the failure's text, or
// nothing when every task has completed.
std::optional<QString> runStartUpTasks();
