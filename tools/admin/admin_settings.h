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
        err << "The settings are in use by the running kiosk (it holds the box's lock).\n";
    } catch (const std::exception &e) {
        err << "Cannot open the settings: " << e.what() << "\n";
    }
    return false;
}

// Lets go of the settings files once a command is done with them.
inline void closeSettings()
{
    waitForTask(SettingsStore::instance().close());
}
