#include "admin_command.h"
#include "admin_live.h"
#include "box_store/box_store.h"
#include "settings/settings_store.h"
#include "settings/settings_table.h"
#include "tasks/blocking_wait.h"

#include <QTextStream>
#include <cstdio>

namespace
{

// Shows this user's saved settings without changing them: the box is opened read-only in
// spirit (an open still repairs a damaged tail) and never reset when it cannot be read.
int run(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const bool raw = args == QStringList { QStringLiteral("--raw") };
    if (!args.isEmpty() && !raw) {
        err << "usage: price-checker-admin settings [--raw]\n";
        return exitUsage;
    }
    if (const std::optional<int> code = runInKiosk(QStringLiteral("settings"), args))
        return *code;
    box::BoxStore store;
    try {
        store.init(SettingsStore::settingsDirectory().toStdString());
        const box::Box *settingsBox = waitForTask(store.openBox(kSettingsBoxName));
        for (const settings_table::Setting &s : settings_table::all()) {
            out << (raw ? s.key : s.name) << ": "
                << settings_table::shown(s, settings_table::read(*settingsBox, s), raw) << "\n";
        }
        out.flush();
        waitForTask(store.closeBox(kSettingsBoxName));
    } catch (const box::LockedError &) {
        err << "The settings are in use by a kiosk that does not answer on its channel.\n";
        return 2;
    } catch (const std::exception &e) {
        err << "Cannot read the settings: " << e.what() << "\n";
        return 3;
    }
    return 0;
}

const AdminCommand command("settings", "settings [--raw]      show this user's saved settings", run,
    "Prints each setting as \"name: value\", by the names that set takes, the token masked and\n"
    "the language by its name (a translation file's language as \"(language-name)\", its name\n"
    "under language-name), the switches as on or off. --raw prints the keys and values as the\n"
    "settings file holds them (\"is_authenticated: true\", \"language: 1\"), for scripts; the\n"
    "token stays masked.\n"
    "A stored value out of its range is shown as the default the kiosk uses in its place.\n"
    "Exit codes: 0 shown; 2 the running kiosk holds the settings (use status instead);\n"
    "3 the settings cannot be read; 64 wrong arguments.\n");

} // namespace
