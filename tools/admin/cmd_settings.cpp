#include "admin_command.h"
#include "box_store/box_store.h"
#include "settings/settings_store.h"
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
    if (!args.isEmpty()) {
        err << "usage: price-checker-admin settings\n";
        return exitUsage;
    }
    box::BoxStore store;
    try {
        store.init(SettingsStore::settingsDirectory().toStdString());
        const box::Box *settingsBox = waitForTask(store.openBox(kSettingsBoxName));
        for (const auto &[key, value] : SavedData::asMap(*settingsBox)) {
            QString shown;
            if (key == QLatin1String("str_token"))
                shown = value.toString().isEmpty() ? QString() : QStringLiteral("********");
            else if (value.typeId() == QMetaType::Bool)
                shown = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
            else
                shown = value.toString();
            out << key << ": " << shown << "\n";
        }
        out << kIdleSecondsKey << ": " << SavedData::getIdleSeconds(*settingsBox) << "\n";
        out << kScanEndGapMsKey << ": " << SavedData::getScanEndGapMs(*settingsBox) << "\n";
        out << kInStoreLabelsKey << ": "
            << QString::fromStdString(
                   barcodes::formatLabelLayouts(SavedData::getInStoreLabels(*settingsBox)))
            << "\n";
        SavedData::readCardSettings(*settingsBox);
        const MoneyShape &money = SavedData::moneyShape;
        out << kMainPriceFirstKey << ": " << (SavedData::mainPriceFirst ? "on" : "off") << "\n"
            << kMoneyTwoDecimalsKey << ": " << (money.twoDecimals ? "on" : "off") << "\n"
            << kMoneyCurrencyKey << ": " << money.currency << "\n"
            << kMoneyCurrencyBeforeKey << ": " << (money.currencyBefore ? "on" : "off") << "\n"
            << kMoneyGroupingKey << ": " << groupingName(money.grouping) << "\n"
            << kUnitWordsKey << ": " << formatUnitWords(SavedData::unitWords) << "\n";
        // Beside the nine: the language of a translation file, the default language, and
        // whether the customer's stays.
        for (const char *key : { kLanguageNameKey, kDefaultLanguageKey }) {
            const std::optional<box::Value> v = settingsBox->get(box::Key(std::string(key)));
            QString value = v && v->type() == box::Type::String
                ? QString::fromStdString(v->as<std::string>())
                : QString();
            if (value.isEmpty() && key == kDefaultLanguageKey)
                value = QStringLiteral("ru");
            out << key << ": " << value << "\n";
        }
        const std::optional<box::Value> keep
            = settingsBox->get(box::Key(std::string(kKeepCustomerLanguageKey)));
        out << kKeepCustomerLanguageKey << ": "
            << (keep && keep->type() == box::Type::Bool && keep->as<bool>() ? "true" : "false")
            << "\n";
        out.flush();
        waitForTask(store.closeBox(kSettingsBoxName));
    } catch (const box::LockedError &) {
        err << "The settings are in use by the running kiosk (it holds the box's lock).\n";
        return 2;
    } catch (const std::exception &e) {
        err << "Cannot read the settings: " << e.what() << "\n";
        return 3;
    }
    return 0;
}

const AdminCommand command("settings", "settings              show this user's saved settings", run,
    "Prints each of the nine settings as \"key: value\", the token masked, then the\n"
    "price check screen's idle time as \"idle_seconds: N\", the scan end gap as\n"
    "\"scan_end_gap_ms: N\", the in-store label layouts as \"in_store_labels: ...\", then the\n"
    "item card's main price, money and unit settings and the language settings\n"
    "language_name, default_language, keep_customer_language (see set).\n"
    "Exit codes: 0 shown; 2 the running kiosk holds the settings (use status instead);\n"
    "3 the settings cannot be read; 64 wrong arguments.\n");

} // namespace
