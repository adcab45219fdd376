#pragma once

#include "barcodes/in_store_label.h"
#include "box_store/value.h"
#include "settings/money_shape.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariant>
#include <array>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace box
{
class Box;
}

// Name of the box that holds the settings.
inline constexpr char kSettingsBoxName[] = "zelt_price_checker_box";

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

// The saved settings as a list of (key, value) in their fixed order.
using SettingsMap = std::vector<std::pair<QString, QVariant>>;

// In-memory mirror of the saved settings. Filled once at start-up by SettingsStore::initialize();
// afterwards every reader takes settings from here, never from the box.
class SavedData
{
public:
    SavedData() = delete;

    static inline bool isAuthenticated = false;
    static inline bool isDarkMode = false;
    static inline qint64 language = 1;
    static inline qint64 branchId = 0;
    static inline QString baseUrl;
    static inline QString token; // the token itself, never its protected form
    static inline QString organisationId;
    static inline QString branchName;
    static inline qint64 idleSeconds = kDefaultIdleSeconds;
    static inline qint64 scanEndGapMs = 0;
    static inline std::vector<barcodes::LabelLayout> inStoreLabels;
    // The branch's price type as saved with the branch ("current_price_type").
    static inline qint64 currentPriceType = 1;
    static inline bool mainPriceFirst = true;
    static inline MoneyShape moneyShape;
    static inline UnitWords unitWords;
    static inline QString languageName; // the kLanguageNameKey value
    static inline QString defaultLanguage = QStringLiteral("ru");
    static inline bool keepCustomerLanguage = false;

    // The saved language by name: "en", "ru", "uz" for the codes 0, 1 and 2, the saved name
    // for kOwnLanguageCode, and "ru" for every other code, as ever.
    static QString languageByName();
    // The language code that a language name is saved as.
    static qint64 languageCode(const QString &name);

    // All nine keys, in order, each with its stored value or its default.
    static SettingsMap asMap();
    // The same, read from another open box that holds the settings (the admin tool's).
    static SettingsMap asMap(const box::Box &box);
    static void assign(const SettingsMap &map);
    // The idle time stored in a box that holds the settings; the default when it is absent,
    // of another type, or out of 0..kMaxIdleSeconds (written by some other program).
    static qint64 getIdleSeconds(const box::Box &box);
    // The same for the scan end gap (0..kMaxScanEndGapMs, else 0).
    static qint64 getScanEndGapMs(const box::Box &box);
    // The in-store label layouts stored in a box; none when absent, of another type, or not
    // a text of layouts (then `error` says why, when given).
    static std::vector<barcodes::LabelLayout> getInStoreLabels(
        const box::Box &box, std::string *error = nullptr);

    // The settings of the item card's look (main price, money, units) stored in a box; each
    // that is absent, of another type or out of its bounds is its default.
    static void readCardSettings(const box::Box &box);

    // Whether a complete sign-in is saved: the signed-in flag, a token and a server address.
    // The flag alone is not enough: a device whose token or address got lost must be signed
    // in again. The start screen, the metrics and the admin tool's status all go by this.
    static bool signInIsComplete();
};

// The settings files are there but this user cannot open, read, write or lock them (a file
// owned by another user or made read-only, a folder the system refuses). They are not damaged,
// so they are kept as they are: what() is the sentence staff can act on, followed by the
// system's own reason, which technical() holds alone.
class SettingsUnavailable : public box::Error
{
public:
    explicit SettingsUnavailable(const std::string &technical);
    const std::string &technical() const { return m_technical; }

private:
    std::string m_technical;
};

// The access token could not be brought into its protected form, so it is not saved.
class TokenNotProtected : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Owner of the settings box: opens it at start-up and saves one setting per method. Each save
// completes after the box file write has completed, then updates the mirror. A failed save
// throws (a std::exception) to the caller, except saveStrToken, which logs and goes on.
class SettingsStore
{
public:
    static SettingsStore &instance();

    // Opens the settings box and fills SavedData. Only a file that was read and found damaged
    // starts afresh (its files are deleted, the box opens empty); a file that cannot be used
    // for any other reason is kept untouched and the open fails: box::LockedError or
    // box::SharingError while another process holds it, SettingsUnavailable otherwise. A token
    // stored in the clear (an older version, or written by hand) is saved sealed here.
    QCoro::Task<> initialize();
    // Why this user could not run the kiosk on the settings files in `folder` as they stand
    // (the same sentence as SettingsUnavailable), or nothing. Opens the files that exist for
    // writing, without changing them.
    static std::optional<QString> unusableSettings(const QString &folder);
    // The per-user folder of the settings files (created when missing); throws box::Error
    // when the platform names none.
    static QString settingsDirectory();

    QCoro::Task<> saveStrToken(QString token);
    QCoro::Task<> saveStrOrgID(QString id);
    QCoro::Task<> saveStrBaseURL(QString url);
    QCoro::Task<> saveBranchId(qint64 id);
    QCoro::Task<> saveStrBranchName(QString name);
    QCoro::Task<> saveCurrentPriceType(qint64 type);
    QCoro::Task<> saveIsAuthenticated();
    QCoro::Task<> saveLanguage(qint64 code);
    // Saves a language by name (see kLanguageNameKey); does not check that the kiosk has it.
    QCoro::Task<> saveLanguageByName(QString name);
    QCoro::Task<> saveDefaultLanguage(QString name);
    QCoro::Task<> saveKeepCustomerLanguage(bool keep);

    // What an accepted sign-in brings: the token (sealed here, under a key already on the
    // medium), the organisation ID, the server address. They go into SavedData at once, for
    // the branch list request, and into the file only with the branch (saveBranch), so that a
    // sign-in is saved whole or not at all. A token that cannot be sealed throws
    // TokenNotProtected: the new server must never be asked with the old token. The kiosk's
    // credentials page and the admin tool both save through here.
    QCoro::Task<> saveSignIn(QString token, QString orgId, QString baseUrl);
    // The chosen branch (id, name, price type) and the signed-in flag, with the sign-in held
    // by saveSignIn when there is one, all in one append: after a crash, a power loss or an
    // I/O error the settings read as before or as after, never a mix. A failed write throws
    // and changes nothing (a held sign-in is kept, so that Next can try again).
    QCoro::Task<> saveBranch(qint64 id, QString name, qint64 priceType);
    // Throws std::out_of_range, before writing, for seconds outside 0..kMaxIdleSeconds.
    QCoro::Task<> saveIdleSeconds(qint64 seconds);
    // Throws std::out_of_range, before writing, for a gap outside 0..kMaxScanEndGapMs.
    QCoro::Task<> saveScanEndGapMs(qint64 milliseconds);
    // Saves the layouts as their text; none clears them.
    QCoro::Task<> saveInStoreLabels(std::vector<barcodes::LabelLayout> layouts);

    QCoro::Task<> saveMainPriceFirst(bool on);
    // Throws std::invalid_argument, before writing, for a grouping sign that is not one of
    // groupingSign's or a currency that isCurrencyText refuses (an empty one: none).
    QCoro::Task<> saveMoneyTwoDecimals(bool on);
    QCoro::Task<> saveMoneyCurrency(QString currency, bool before);
    QCoro::Task<> saveMoneyGrouping(QString sign);
    QCoro::Task<> saveUnitWords(UnitWords words);

    // Closes the settings box after its pending saves; initialize() opens it again. The kiosk
    // never closes it; tools and tests that need to let go of the files do.
    QCoro::Task<> close();

    // Saves that failed, and settings files that could not be read and started afresh, since
    // the process started.
    static quint64 failedSaves();

    // The copy of a settings file that an open refused (it then started afresh), kept beside
    // the data file as zelt_price_checker_box.zbox.refused; nothing when there is none.
    static std::optional<QString> refusedCopy(const QString &folder);
    // Puts the refused copy back in place of the settings file, which becomes the copy in
    // turn. Throws box::LockedError while the kiosk runs, box::Error when there is no copy.
    static QCoro::Task<> restoreRefusedCopy();

private:
    SettingsStore() = default;
    static SettingsStore *s_instance;

    // Only the sealed form: the token itself is in SavedData, as after any sign-in.
    struct PendingSignIn {
        QString sealedToken;
        QString orgId;
        QString baseUrl;
    };
    std::optional<PendingSignIn> m_pendingSignIn;
};

// The open settings box; throws box::Error before SettingsStore::initialize() has completed.
box::Box &settingsBox();
