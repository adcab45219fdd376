#include "admin_command.h"
#include "barcodes/in_store_label.h"
#include "box_store/box_store.h"
#include "settings/settings_store.h"
#include "tasks/blocking_wait.h"
#include "ui/providers/language_catalogue.h"

#include <QTextStream>
#include <exception>
#include <functional>

namespace
{
constexpr int exitKioskRunning = 2;
constexpr int exitNotSaved = 3;

const char usage[]
    = "set idle-seconds N     how long a scan's outcome stays on the price check\n"
      "                        screen without a new scan (0: until the next scan)\n"
      "  set scan-end-gap-ms N  end a code after N ms without a key (0: only an end key)\n"
      "  set in-store-labels [LAYOUT...]  the layouts of the shop's labels for weighed goods\n"
      "  set main-price-first on|off  the branch's price first and largest on the card\n"
      "  set money-two-decimals on|off  both decimals on every amount\n"
      "  set money-currency [TEXT [before|after]]  a currency word or sign (none: no TEXT)\n"
      "  set money-grouping comma|point|space|apostrophe|none  the sign between digit groups\n"
      "  set unit-words [CODE=WORD[|RUSSIAN|UZBEK]...]  unit words of the items' unit types\n"
      "  set language CODE      the language the screens speak now (en, ru, uz, or a\n"
      "                        language of a translation file; 0, 1, 2 for en, ru, uz)\n"
      "  set default-language CODE  the language the price check screen returns to\n"
      "  set keep-customer-language yes|no  whether it keeps the customer's instead";

// A whole number in 0..max, written in plain decimal digits.
bool parseWhole(const QString &text, qint64 max, qint64 &value)
{
    if (text.isEmpty() || text.size() > 9)
        return false;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    value = text.toLongLong();
    return value <= max;
}

// "on" or "off".
bool parseSwitch(const QStringList &values, bool &on)
{
    if (values.size() != 1 || (values[0] != u"on" && values[0] != u"off"))
        return false;
    on = values[0] == u"on";
    return true;
}

const char *onOff(bool on)
{
    return on ? "on" : "off";
}

// A language the kiosk has (its built-in ones and those of the translation files in its
// folders), by name or by its saved code; the reason on err when it has none such.
bool parseLanguage(const QStringList &values, QString &name, QTextStream &err)
{
    const LanguageCatalogue catalogue;
    if (values.size() == 1) {
        static const QStringList codes { QStringLiteral("en"), QStringLiteral("ru"),
            QStringLiteral("uz") };
        const QString &value = values[0];
        const qsizetype code = value.size() == 1 ? QStringView(u"012").indexOf(value[0]) : -1;
        name = code >= 0 ? codes[code] : value;
        if (catalogue.find(name))
            return true;
    }
    err << "CODE is one of " << catalogue.names().join(QStringLiteral(", "))
        << " (a language of a translation file joins them once its file is in a languages\n"
           "folder, see the README), or 0, 1, 2 for en, ru, uz.\n";
    return false;
}

// One setting: reads its arguments (false, with the reason on err, when they are wrong),
// then saves them and prints what was saved.
struct Setting {
    const char *name;
    std::function<bool(const QStringList &, QTextStream &err)> read;
    std::function<QCoro::Task<>()> save;
    std::function<void(QTextStream &out)> print;
};

int run(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    qint64 number = 0;
    bool on = false;
    QString word;
    UnitWords units;
    QString language;
    bool yes = false;
    std::vector<barcodes::LabelLayout> layouts;
    const Setting settings[] = {
        { "idle-seconds",
            [&](const QStringList &values, QTextStream &e) {
                if (values.size() == 1 && parseWhole(values[0], kMaxIdleSeconds, number))
                    return true;
                e << "N is a whole number of seconds from 0 to " << kMaxIdleSeconds << ".\n";
                return false;
            },
            [&] { return SettingsStore::instance().saveIdleSeconds(number); },
            [](QTextStream &o) {
                o << kIdleSecondsKey << ": " << SavedData::idleSeconds << "\n";
            } },
        { "scan-end-gap-ms",
            [&](const QStringList &values, QTextStream &e) {
                if (values.size() == 1 && parseWhole(values[0], kMaxScanEndGapMs, number))
                    return true;
                e << "N is a whole number of milliseconds from 0 to " << kMaxScanEndGapMs << ".\n";
                return false;
            },
            [&] { return SettingsStore::instance().saveScanEndGapMs(number); },
            [](QTextStream &o) {
                o << kScanEndGapMsKey << ": " << SavedData::scanEndGapMs << "\n";
            } },
        { "in-store-labels",
            [&](const QStringList &values, QTextStream &e) {
                const barcodes::LabelLayoutsParse parse
                    = barcodes::parseLabelLayouts(values.join(u' ').toStdString());
                if (parse.error.empty()) {
                    layouts = parse.layouts;
                    return true;
                }
                e << QString::fromStdString(parse.error) << ".\n"
                  << "A LAYOUT is PREFIXES:PATTERN:ASK, for example 20-24:IIIIIWWwww:item "
                     "(see --help).\n";
                return false;
            },
            [&] { return SettingsStore::instance().saveInStoreLabels(layouts); },
            [](QTextStream &o) {
                o << kInStoreLabelsKey << ": "
                  << QString::fromStdString(barcodes::formatLabelLayouts(SavedData::inStoreLabels))
                  << "\n";
            } },
        { "main-price-first",
            [&](const QStringList &values, QTextStream &e) {
                if (parseSwitch(values, on))
                    return true;
                e << "Give on or off.\n";
                return false;
            },
            [&] { return SettingsStore::instance().saveMainPriceFirst(on); },
            [](QTextStream &o) {
                o << kMainPriceFirstKey << ": " << onOff(SavedData::mainPriceFirst) << "\n";
            } },
        { "money-two-decimals",
            [&](const QStringList &values, QTextStream &e) {
                if (parseSwitch(values, on))
                    return true;
                e << "Give on or off.\n";
                return false;
            },
            [&] { return SettingsStore::instance().saveMoneyTwoDecimals(on); },
            [](QTextStream &o) {
                o << kMoneyTwoDecimalsKey << ": " << onOff(SavedData::moneyShape.twoDecimals)
                  << "\n";
            } },
        { "money-currency",
            [&](const QStringList &values, QTextStream &e) {
                word = values.value(0);
                on = values.value(1) == u"before";
                const bool placed
                    = values.size() < 2 || values[1] == u"before" || values[1] == u"after";
                if (values.size() <= 2 && placed && (word.isEmpty() || isCurrencyText(word)))
                    return true;
                e << "TEXT is 1 to " << kMaxCurrencyLength
                  << " printable characters (in quotes when it holds a blank), then before or "
                     "after (the default).\n";
                return false;
            },
            [&] { return SettingsStore::instance().saveMoneyCurrency(word, on); },
            [](QTextStream &o) {
                o << kMoneyCurrencyKey << ": " << SavedData::moneyShape.currency << "\n"
                  << kMoneyCurrencyBeforeKey << ": " << onOff(SavedData::moneyShape.currencyBefore)
                  << "\n";
            } },
        { "money-grouping",
            [&](const QStringList &values, QTextStream &e) {
                const std::optional<QString> sign
                    = values.size() == 1 ? groupingSign(values[0]) : std::nullopt;
                if (sign) {
                    word = *sign;
                    return true;
                }
                e << "Give comma, point, space, apostrophe or none.\n";
                return false;
            },
            [&] { return SettingsStore::instance().saveMoneyGrouping(word); },
            [](QTextStream &o) {
                o << kMoneyGroupingKey << ": " << groupingName(SavedData::moneyShape.grouping)
                  << "\n";
            } },
        { "unit-words",
            [&](const QStringList &values, QTextStream &e) {
                const UnitWordsParse parse = parseUnitWords(values.join(u' '));
                if (parse.error.isEmpty()) {
                    units = parse.words;
                    return true;
                }
                e << parse.error << ".\n";
                return false;
            },
            [&] { return SettingsStore::instance().saveUnitWords(units); },
            [](QTextStream &o) {
                o << kUnitWordsKey << ": " << formatUnitWords(SavedData::unitWords) << "\n";
            } },
        { "language",
            [&](const QStringList &values, QTextStream &e) {
                return parseLanguage(values, language, e);
            },
            [&] { return SettingsStore::instance().saveLanguageByName(language); },
            [](QTextStream &o) {
                o << "language: " << SavedData::language << "\n";
                if (SavedData::language == kOwnLanguageCode)
                    o << kLanguageNameKey << ": " << SavedData::languageName << "\n";
            } },
        { "default-language",
            [&](const QStringList &values, QTextStream &e) {
                return parseLanguage(values, language, e);
            },
            [&] { return SettingsStore::instance().saveDefaultLanguage(language); },
            [](QTextStream &o) {
                o << kDefaultLanguageKey << ": " << SavedData::defaultLanguage << "\n";
            } },
        { "keep-customer-language",
            [&](const QStringList &values, QTextStream &e) {
                if (values.size() == 1 && (values[0] == "yes" || values[0] == "no")) {
                    yes = values[0] == "yes";
                    return true;
                }
                e << "The value is yes or no.\n";
                return false;
            },
            [&] { return SettingsStore::instance().saveKeepCustomerLanguage(yes); },
            [](QTextStream &o) {
                o << kKeepCustomerLanguageKey << ": "
                  << (SavedData::keepCustomerLanguage ? "true" : "false") << "\n";
            } },
    };

    const Setting *setting = nullptr;
    for (const Setting &s : settings) {
        if (!args.isEmpty() && args[0] == QLatin1String(s.name))
            setting = &s;
    }
    if (!setting || !setting->read(args.mid(1), err)) {
        err << "usage: price-checker-admin " << usage << "\n";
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
        waitForTask(setting->save());
        setting->print(out);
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
    "language CODE: the language the screens speak at the next start, as the flag button\n"
    "saves it; default-language CODE: the one the price check screen goes back to when it\n"
    "returns to its waiting look after idle-seconds (ru when never set), unless\n"
    "keep-customer-language is yes (the language then stays as the last customer left it).\n"
    "CODE is en, ru, uz or the name of a translation file's language (price-checker_kk.qm:\n"
    "kk) in a languages folder beside the program or in the settings folder.\n"
    "The kiosk reads these settings at start. Prints the saved value as \"key: value\"\n"
    "(idle_seconds, scan_end_gap_ms, in_store_labels, main_price_first, money_two_decimals,\n"
    "money_currency and money_currency_before, money_grouping, unit_words, language and\n"
    "language_name, default_language, keep_customer_language).\n"
    "Exit codes: 0 saved; 2 the running kiosk holds the settings (stop it first);\n"
    "3 the settings cannot be opened or saved; 64 wrong arguments.\n");
} // namespace
