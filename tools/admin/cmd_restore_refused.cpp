#include "admin_command.h"
#include "box_store/value.h"
#include "settings/settings_store.h"
#include "tasks/blocking_wait.h"

#include <QTextStream>

namespace
{
constexpr int exitKioskRunning = 2;
constexpr int exitNotRestored = 3;

const char usage[] = "restore-refused       put back the settings file the kiosk refused";

int run(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (!args.isEmpty()) {
        err << "usage: price-checker-admin " << usage << "\n";
        return exitUsage;
    }
    try {
        const QString folder = SettingsStore::settingsDirectory();
        if (!SettingsStore::refusedCopy(folder)) {
            err << "There is no refused settings file in " << folder << ".\n";
            return exitNotRestored;
        }
        waitForTask(SettingsStore::restoreRefusedCopy());
    } catch (const box::LockedError &) {
        err << "The settings are in use by the running kiosk (it holds the box's lock); stop "
               "it, restore, and start it again.\n";
        return exitKioskRunning;
    } catch (const std::exception &e) {
        err << "Cannot restore the refused settings file: " << e.what() << "\n";
        return exitNotRestored;
    }
    out << "The refused settings file is back in place; the file it replaces is kept as the "
           "refused copy.\n";
    return 0;
}

const AdminCommand command("restore-refused", usage, run,
    "When the kiosk found its settings file unreadable (a damaged entry, or one written by a\n"
    "newer version that this one cannot read), it started afresh and kept the file as\n"
    "zelt_price_checker_box.zbox.refused beside the new one; status then shows it as\n"
    "\"refused_settings_copy\". This puts that file back in place, for instance once the newer\n"
    "version is installed again. The two files change places, so neither is lost. The kiosk\n"
    "reads the settings at its start: stop it first.\n"
    "Exit codes: 0 restored; 2 the running kiosk holds the settings; 3 no refused file, or it\n"
    "cannot be restored; 64 wrong arguments.\n");
} // namespace
