#pragma once

#include "live_admin/live_admin_message.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

// Signs the device in as the kiosk's two sign-in pages do, from a command: the sign-in, then
// the branch list asked with the new token and server, and only then, when the branch is
// known, the saves of both (SettingsStore::saveSignIn, saveBranch); before that nothing is
// saved. branchId: that branch, or the first one listed. The reply's exit codes are those of
// `price-checker-admin sign-in`: 0 signed in; 2 refused; 3 failed (the time limit named); 4 no
// such branch, or none listed. The admin tool runs it on the settings file, the running kiosk
// for a request of its channel. Needs the settings read; settingsClosed: the caller let go of
// them after reading (the tool, so that a kiosk starting meanwhile is not held up by its
// requests), and they are opened again for the saves.
QCoro::Task<live_admin::Reply> signInDevice(QString org, QString login, QString password,
    std::optional<qint64> branchId, bool settingsClosed = false);
