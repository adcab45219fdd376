#pragma once

#include "box_store/value.h"
#include "settings/settings_store.h"
#include "tasks/blocking_wait.h"

#include <QCoro/QCoroTask>
#include <QTextStream>

// Opens this user's settings as the kiosk does at start-up, so that the requests of a command
// read and save them through SettingsStore. False, with a message, when they cannot be opened.
inline bool openSettings(QTextStream &err)
{
    try {
        waitForTask(SettingsStore::instance().initialize());
        return true;
    } catch (const box::LockedError &) {
        err << "The settings are in use by a kiosk that does not answer on its channel.\n";
    } catch (const std::exception &e) {
        err << "Cannot open the settings: " << e.what() << "\n";
    }
    return false;
}

// Exit code of a command that asks the organisation server on a device not signed in.
inline constexpr int exitNotSignedIn = 5;

// Whether the settings name a server and a token to ask it with; says so on err otherwise.
inline bool requireSignIn(QTextStream &err)
{
    if (!SavedData::baseUrl.isEmpty() && !SavedData::token.isEmpty())
        return true;
    err << "This device is not signed in: there is no server to ask. Sign it in first "
           "(price-checker-admin sign-in).\n";
    return false;
}

// Lets go of the settings files once a command is done with them.
inline void closeSettings()
{
    waitForTask(SettingsStore::instance().close());
}
