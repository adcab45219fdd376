#include "admin_command.h"
#include "admin_live.h"
#include "barcodes/in_store_label.h"
#include "box_store/box_store.h"
#include "settings/settings_store.h"
#include "settings/settings_table.h"
#include "tasks/blocking_wait.h"
#include "ui/providers/language_catalogue.h"

#include <QTextStream>
#include <exception>
#include <optional>

namespace
{
constexpr int exitKioskRunning = 2;
constexpr int exitNotSaved = 3;

QString usageText()
{
    QString text = QStringLiteral("set NAME VALUE...      change a setting; NAME is one of");
    for (const settings_table::Setting &s : settings_table::all()) {
        if (s.changedBy & settings_table::byAdmin)
            text += u' ' + QLatin1String(s.name);
    }
    return text;
}

const QByteArray usage = usageText().toUtf8();

// Whether the kiosk has the language (its built-in ones and those of the translation files in
// its folders); the reason on err when it has not.
bool knownLanguage(const QString &name, QTextStream &err)
{
    const LanguageCatalogue catalogue;
    if (catalogue.find(name))
        return true;
    err << "CODE is one of " << catalogue.names().join(QStringLiteral(", "))
        << " (a language of a translation file joins them once its file is in a languages\n"
           "folder, see the README), or 0, 1, 2 for en, ru, uz.\n";
    return false;
}

// What set prints: the setting as settings shows it, and those saved with it.
void printSaved(const settings_table::Setting &setting, QTextStream &out)
{
    out << setting.name << ": " << settings_table::shown(setting, SavedData::value(setting))
        << "\n";
    for (const settings_table::Setting *with : settings_table::savedWith(setting)) {
        out << with->name << ": " << settings_table::shown(*with, SavedData::value(*with)) << "\n";
    }
}

int run(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QString why;
    const std::optional<settings_table::Assignment> assignment
        = settings_table::parseAssignment(args, &why);
    if (!assignment) {
        if (!why.isEmpty())
            err << why << ".\n";
        err << "usage: price-checker-admin " << usage << "\n";
        return exitUsage;
    }
    const settings_table::Setting *setting = assignment->setting;
    const QVariant *value = &assignment->value;
    const bool isLanguage = setting->kind == settings_table::Kind::Language
        || setting->kind == settings_table::Kind::LanguageName;
    if (isLanguage && !knownLanguage(value->toString(), err)) {
        err << "usage: price-checker-admin " << usage << "\n";
        return exitUsage;
    }
    // The running kiosk saves and applies it at once.
    if (const std::optional<int> code = runInKiosk(QStringLiteral("set"), args))
        return *code;
    try {
        waitForTask(SettingsStore::instance().initialize());
    } catch (const box::LockedError &) {
        err << "The settings are in use by a kiosk that does not answer on its channel; "
               "stop it, set the value, and start it again.\n";
        return exitKioskRunning;
    } catch (const std::exception &e) {
        err << "Cannot open the settings: " << e.what() << "\n";
        return exitNotSaved;
    }
    int code = 0;
    try {
        waitForTask(SettingsStore::instance().saveSetting(*setting, *value));
        printSaved(*setting, out);
    } catch (const std::exception &e) {
        err << "Not saved: " << e.what() << "\n";
        code = exitNotSaved;
    }
    waitForTask(SettingsStore::instance().close());
    return code;
}

const AdminCommand command("set", usage.constData(), run,
    "idle-seconds N: after a scan the price check screen shows the item (or the message) until\n"
    "the next scan, or until N seconds have passed without one; then it returns to its waiting\n"
    "look. 0 keeps it until the next scan; the default is 60.\n"
    "scan-end-gap-ms N: for scanners set to send nothing after a code, a code ends when no key\n"
    "has come for N milliseconds (from 0 to 10000; 0, the default: only Return, Tab or a line\n"
    "feed ends a code). Pick a gap longer than the scanner's pause between two keys and\n"
    "shorter than the time between two scans: 100 to 300 ms serve most scanners. A person\n"
    "typing codes by hand needs 0.\n"
    "in-store-labels [LAYOUT...]: the layouts of the EAN-13 labels that the shop prints for\n"
    "weighed and packed goods (prefixes 20 to 29); none (the default) clears them, and every\n"
    "code is asked for as scanned. A LAYOUT is PREFIXES:PATTERN:ASK. PREFIXES: one prefix\n"
    "(21) or a range (20-24). PATTERN: one letter for each of the ten digits between the\n"
    "prefix and the check digit: I item code, W and w the weight in kilograms (whole and\n"
    "decimal digits: WWwww is five digits of grams), P and p the price (whole and decimal\n"
    "digits), X a digit that means nothing here. ASK: item (the back office is asked for the\n"
    "item code alone) or zeroed (for the label with weight, price and X digits made 0 and its\n"
    "check digit made anew). For example:\n"
    "    set in-store-labels 20-24:IIIIIWWwww:item 25-29:IIIIIPPPPP:item\n"
    "main-price-first on|off: the price whose type is the branch's price type (saved with the\n"
    "branch at sign-in) comes first on the item card, largest, the others smaller after it;\n"
    "off draws every price alike in the order the server sends them. The default is on.\n"
    "money-two-decimals on|off: on writes both decimals on every amount (12,900.00); off, the\n"
    "default, writes them on every amount of a card with cents on any of them and on none of\n"
    "a card without.\n"
    "money-currency [TEXT [before|after]]: a currency word or sign of up to 8 characters,\n"
    "written after the amount (the default) or before it; no TEXT: none (the default).\n"
    "money-grouping comma|point|space|apostrophe|none: the sign between groups of three\n"
    "digits, comma by default; with point the decimals follow a comma.\n"
    "unit-words [CODE=WORD[|RUSSIAN|UZBEK]...]: the word of each unit type code the server\n"
    "sends with an item (\"unit_type\"), one for every language or English, Russian and\n"
    "Uzbek apart; the card then reads \"12,900 / kg\". For example:\n"
    "    set unit-words 2=kg|кг|kg 3=l|л|l\n"
    "None (the default) writes prices without a unit.\n"
    "language CODE: the language the screens speak (a running kiosk switches to it at once),\n"
    "as the flag button saves it; default-language CODE: the one the price check screen goes\n"
    "back to when it returns to its waiting look after idle-seconds (ru when never set),\n"
    "unless keep-customer-language is yes (the language then stays as the last customer left\n"
    "it). CODE is en, ru, uz (or 0, 1, 2) or the name of a translation file's language\n"
    "(price-checker_kk.qm: kk) in a languages folder beside the program or in the settings\n"
    "folder.\n"
    "Prints the saved value as \"name: value\", as settings shows it. The README lists every\n"
    "setting with its key, range and default.\n"
    "Exit codes: 0 saved; 2 the running kiosk holds the settings (stop it first);\n"
    "3 the settings cannot be opened or saved; 64 wrong arguments.\n");
} // namespace
