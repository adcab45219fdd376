#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>
#include <QtGlobal>
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace box
{
class Box;
}

// How long the price check screen keeps a scan's outcome before it returns to its waiting
// look, in seconds; 0 keeps it until the next scan. A key of its own beside the nine
// settings of the sign-in, which stay as they are.
inline constexpr char kIdleSecondsKey[] = "idle_seconds";
inline constexpr qint64 kDefaultIdleSeconds = 60;
inline constexpr qint64 kMaxIdleSeconds = 86400;

// After how many milliseconds without a key the price check screen takes what a scanner
// typed as a whole code, for scanners that send no end of code; 0 (the default) waits for
// an end key as ever.
inline constexpr char kScanEndGapMsKey[] = "scan_end_gap_ms";
inline constexpr qint64 kMaxScanEndGapMs = 10000;

// The layouts of the shop's own labels for weighed goods (barcodes/in_store_label.h), as
// their text; empty (the default): none, every code is asked for as scanned.
inline constexpr char kInStoreLabelsKey[] = "in_store_labels";

// Whether the price whose type is the branch's price type heads the item card, largest
// (true, the default), or every price is drawn alike in reply order.
inline constexpr char kMainPriceFirstKey[] = "main_price_first";
// How the card writes money (utils/money_format.h): both decimals always (false: only those
// that are not zero, the default); a currency word or sign (none by default), written before
// the amount or after it (the default); the sign between groups of three digits (",").
inline constexpr char kMoneyTwoDecimalsKey[] = "money_two_decimals";
inline constexpr char kMoneyCurrencyKey[] = "money_currency";
inline constexpr char kMoneyCurrencyBeforeKey[] = "money_currency_before";
inline constexpr char kMoneyGroupingKey[] = "money_grouping";
inline constexpr qsizetype kMaxCurrencyLength = 8;
// The unit words of the item's unit type, as their text "CODE=WORD" or
// "CODE=ENGLISH|RUSSIAN|UZBEK", blank-separated ("2=kg|кг|kg"); empty (the default): none,
// and prices read without a unit.
inline constexpr char kUnitWordsKey[] = "unit_words";
inline constexpr qsizetype kMaxUnitWordsText = 400;
inline constexpr qsizetype kMaxUnitWordLength = 12;

// Unit words by unit type code: English, Russian, Uzbek.
using UnitWords = std::map<qint64, std::array<QString, 3>>;
struct UnitWordsParse {
    UnitWords words;
    QString error; // empty when the text was read
};
UnitWordsParse parseUnitWords(const QString &text);
QString formatUnitWords(const UnitWords &words);
// A grouping sign as the admin tool names it (comma, point, space, apostrophe, none), or none
// when the name is none of those.
std::optional<QString> groupingSign(const QString &name);
QString groupingName(const QString &sign);
// Whether text serves as a currency: 1 to kMaxCurrencyLength characters, printable, no blank
// at either end.
bool isCurrencyText(const QString &text);
// A language other than English, Russian and Uzbek (a chain's own, from its translation file)
// is saved as the language code kOwnLanguageCode with its name ("kk") under this key. The
// name is written first: a save cut off between the two leaves the language as it was.
inline constexpr char kLanguageNameKey[] = "language_name";
inline constexpr qint64 kOwnLanguageCode = 100;
// The device's own language ("ru" when absent), which the price check screen returns to when
// it goes back to its waiting look, unless kKeepCustomerLanguageKey is true.
inline constexpr char kDefaultLanguageKey[] = "default_language";
inline constexpr char kKeepCustomerLanguageKey[] = "keep_customer_language";

// Every saved setting, once: its key as stored, the name staff and the admin tool use, its
// type and range, its default, who may change it and whether a running kiosk applies a change
// at once. The settings store, SavedData, `price-checker-admin set` and `settings`, the
// running kiosk's channel and the README's list all go by this table.
namespace settings_table
{

enum class Kind {
    Flag, // true or false
    Whole, // a whole number in min..max
    Text,
    Token, // text, sealed on disk, never shown
    // 0 English, 1 Russian, 2 Uzbek, kOwnLanguageCode a translation file's (its name under
    // kLanguageNameKey); set by name (en, ru, uz, kk ...) or as 0, 1, 2; shown by name
    Language,
    LanguageName, // a language by its name ("ru"), stored as text
    Switch, // stored true or false, set and shown as on or off
    YesNo, // stored true or false, set as yes or no
    Currency, // a currency word or sign (isCurrencyText); set with its place, before or after
    Grouping, // the sign between digit groups; set and shown by its name (groupingSign)
    UnitWords, // unit words as their text (parseUnitWords)
    Layouts, // in-store label layouts as their text (barcodes/in_store_label.h)
    PinHash, // a crypto_pwhash string of the staff PIN; set from the PIN, shown as set or not
};

// Who may change a setting, as a set of these.
enum ChangedBy : unsigned {
    bySignIn = 1, // the sign-in pages, `sign-in`, the staff menu's sign-in
    byAdmin = 2, // `price-checker-admin set`
    byStaff = 4, // the staff menu on the device
};

// The nine settings of the sign-in, read and kept together (SavedData::getData), or one of
// the device's own.
enum class Group { SignIn, Device };

struct Setting {
    const char *key;
    const char *name;
    Kind kind;
    Group group;
    qint64 min = 0;
    qint64 max = 0;
    QVariant defaultValue;
    unsigned changedBy = 0;
    bool live = false;
    const char *about = "";
};

// In the order `settings` lists them; the nine of the sign-in first, in the order of the
// settings file's first versions.
const std::vector<Setting> &all();
const Setting *byKey(QStringView key);
const Setting *byName(QStringView name);

// The value stored in `box` as this setting's own: its default when absent, of another type,
// out of range or (layouts) not a text of layouts, written by some other program; `error`
// says why a present value is not used. Flag: bool; Whole, Language: qint64; others: QString.
// The token is read as stored (sealed).
QVariant read(const box::Box &box, const Setting &setting, std::string *error = nullptr);

// What `set NAME VALUE...` saves, or nothing with the reason in `error`. The staff PIN's
// value is the PIN itself, which the store turns into its hash. A language (Language,
// LanguageName) is its name, checked only for its form: whether the kiosk has it is the
// caller's to ask (the languages live with the screens). A currency is a QStringList of the
// text (empty: none) and "before" or "after"; a grouping is its sign.
std::optional<QVariant> parse(const Setting &setting, const QStringList &values, QString *error);

// `set NAME VALUE...` as typed: the setting NAME names and the value the rest gives it, or
// nothing with the reason in `error` (empty when no NAME was given).
struct Assignment {
    const Setting *setting = nullptr;
    QVariant value;
};
std::optional<Assignment> parseAssignment(const QStringList &args, QString *error);

// A value as `settings` shows it: the token masked, the PIN's hash as "set" or "not set", a
// language by its name. raw: as stored, for scripts (the token and the hash still hidden).
QString shown(const Setting &setting, const QVariant &value, bool raw = false);

// The settings that a save of `setting` writes too and set shows after it: the currency's
// place, a translation file's language's name (only when the saved language is one).
std::vector<const Setting *> savedWith(const Setting &setting);

// The README's list of settings: a Markdown table, one row per setting.
QString markdownTable();

// The range in words ("0 to 86400", "en, ru, uz", ...), for messages and the table.
QString rangeText(const Setting &setting);

} // namespace settings_table
