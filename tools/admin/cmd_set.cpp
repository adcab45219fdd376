#include "admin_command.h"
#include "box_store/box_store.h"
#include "settings/settings_store.h"
#include "utils/blocking_wait.h"

#include <QTextStream>
#include <exception>

namespace
{
constexpr int exitKioskRunning = 2;
constexpr int exitNotSaved = 3;

const char usage[] = "set idle-seconds N     how long a scan's outcome stays on the price check\n"
                     "                        screen without a new scan (0: until the next scan)";

// A whole number of seconds in 0..kMaxIdleSeconds, written in plain decimal digits.
bool parseSeconds(const QString &text, qint64 &seconds)
{
    if (text.isEmpty() || text.size() > 9)
        return false;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    seconds = text.toLongLong();
    return seconds <= kMaxIdleSeconds;
}

int run(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    qint64 seconds = 0;
    if (args.size() != 2 || args[0] != u"idle-seconds" || !parseSeconds(args[1], seconds)) {
        err << "usage: price-checker-admin " << usage << "\n"
            << "N is a whole number of seconds from 0 to " << kMaxIdleSeconds << ".\n";
        return exitUsage;
    }
    try {
        waitForTask(SettingsStore::instance().initialize());
    } catch (const box::LockedError &) {
        err << "The settings are in use by the running kiosk (it holds the box's lock); "
               "stop it, set the value, and start it again.\n";
        return exitKioskRunning;
    } catch (const std::exception &e) {
        err << "Cannot open the settings: " << e.what() << "\n";
        return exitNotSaved;
    }
    int code = 0;
    try {
        waitForTask(SettingsStore::instance().saveIdleSeconds(seconds));
        out << kIdleSecondsKey << ": " << SavedData::idleSeconds << "\n";
    } catch (const std::exception &e) {
        err << "Cannot save the setting: " << e.what() << "\n";
        code = exitNotSaved;
    }
    waitForTask(SettingsStore::instance().close());
    return code;
}

const AdminCommand command("set", usage, run,
    "idle-seconds N: after a scan the price check screen shows the item (or the message) until\n"
    "the next scan, or until N seconds have passed without one; then it returns to its waiting\n"
    "look. 0 keeps it until the next scan; the default is 60. The kiosk reads it at start.\n"
    "Prints the saved value as \"idle_seconds: N\".\n"
    "Exit codes: 0 saved; 2 the running kiosk holds the settings (stop it first);\n"
    "3 the settings cannot be opened or saved; 64 wrong arguments.\n");
} // namespace
