#include "settings/settings_store.h"

#include "box_store/box_file.h"
#include "box_store/box_store.h"
#include "log/debug_log.h"
#include "token/token_protection.h"

#include <QDir>
#include <QStandardPaths>
#include <atomic>
#include <exception>
#include <stdexcept>

namespace
{

constexpr char kIsAuthenticated[] = "is_authenticated";
constexpr char kIsDarkMode[] = "is_dark_mode";
constexpr char kLanguage[] = "language";
constexpr char kBranchId[] = "branch_id";
constexpr char kCurrentPriceType[] = "current_price_type";
constexpr char kBaseUrl[] = "base_url";
constexpr char kStrToken[] = "str_token";
constexpr char kStrOrgId[] = "str_org_id";
constexpr char kStrBranchName[] = "str_branch_name";

struct Setting {
    const char *key;
    box::Type type;
    QVariant defaultValue;
};

const std::vector<Setting> &settings()
{
    static const std::vector<Setting> table {
        { kIsAuthenticated, box::Type::Bool, false },
        { kIsDarkMode, box::Type::Bool, false },
        { kLanguage, box::Type::Int, qint64(1) },
        { kBranchId, box::Type::Int, qint64(0) },
        { kCurrentPriceType, box::Type::Int, qint64(1) },
        { kBaseUrl, box::Type::String, QString() },
        { kStrToken, box::Type::String, QString() },
        { kStrOrgId, box::Type::String, QString() },
        { kStrBranchName, box::Type::String, QString() },
    };
    return table;
}

box::BoxStore &store()
{
    static box::BoxStore s;
    return s;
}

// A value of another type than the setting's (written by some other program) reads as the
// default, like an absent one.
QVariant readSetting(const box::Box &b, const Setting &s)
{
    const std::optional<box::Value> v = b.get(box::Key(std::string(s.key)));
    if (!v || v->type() != s.type)
        return s.defaultValue;
    switch (s.type) {
    case box::Type::Bool:
        return v->as<bool>();
    case box::Type::Int:
        return qint64(v->as<std::int64_t>());
    default:
        return QString::fromStdString(v->as<std::string>());
    }
}

// A key beside the nine; empty or false when absent or of another type.
QString stringSetting(const box::Box &b, const char *key)
{
    const std::optional<box::Value> v = b.get(box::Key(std::string(key)));
    return v && v->type() == box::Type::String ? QString::fromStdString(v->as<std::string>())
                                               : QString();
}

bool boolSetting(const box::Box &b, const char *key)
{
    const std::optional<box::Value> v = b.get(box::Key(std::string(key)));
    return v && v->type() == box::Type::Bool && v->as<bool>();
}

std::atomic<quint64> g_settingsErrors { 0 };

QCoro::Task<> save(const char *key, box::Value value)
{
    try {
        co_await settingsBox().put(box::Key(std::string(key)), std::move(value));
    } catch (...) {
        g_settingsErrors.fetch_add(1, std::memory_order_relaxed);
        throw;
    }
}

box::Value text(const QString &s)
{
    return box::Value::string(s.toStdString());
}

QVariant valueOf(const SettingsMap &map, const char *key)
{
    for (const auto &[k, v] : map) {
        if (k == QLatin1String(key))
            return v;
    }
    return {};
}

} // namespace

bool SavedData::signInIsComplete()
{
    return isAuthenticated && !token.isEmpty() && !baseUrl.isEmpty();
}

SettingsStore *SettingsStore::s_instance = nullptr;

SettingsStore &SettingsStore::instance()
{
    if (!s_instance)
        s_instance = new SettingsStore;
    return *s_instance;
}

box::Box &settingsBox()
{
    return store().box(kSettingsBoxName);
}

QString SettingsStore::settingsDirectory()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty())
        throw box::Error("The platform names no application-data folder for the settings.");
    if (!QDir().mkpath(dir))
        throw box::Error("Cannot create the settings folder " + dir.toStdString());
    return QDir::toNativeSeparators(dir);
}

SettingsUnavailable::SettingsUnavailable(const std::string &technical)
    : box::Error("the settings file cannot be written by this user: " + technical)
    , m_technical(technical)
{
}

QCoro::Task<> SettingsStore::initialize()
{
    store().init(settingsDirectory().toStdString());

    // The store's repairs and failed compactions belong in the log (and on standard error),
    // never on a tool's standard output.
    box::setNoticeHandler([](const std::string &line) { debugLog(QString::fromStdString(line)); });
    removeLeftoverTokenKeyCopies();
    m_pendingSignIn.reset();

    std::string damage;
    try {
        co_await store().openBox(kSettingsBoxName);
    } catch (const box::DecodeError &e) {
        // Read and found damaged: nothing in it can be trusted any more.
        damage = e.what();
        g_settingsErrors.fetch_add(1, std::memory_order_relaxed);
    } catch (const box::LockedError &) {
        // Another process has the box open: its files are sound and in use.
        throw;
    } catch (const box::SharingError &) {
        throw;
    } catch (const std::exception &e) {
        // Sound as far as anyone knows, and maybe a signed-in device's only copy: kept.
        g_settingsErrors.fetch_add(1, std::memory_order_relaxed);
        throw SettingsUnavailable(e.what());
    }
    if (!damage.empty()) {
        // Never wiped without a copy: the refused file is kept beside the new one, where
        // `price-checker-admin restore-refused` can put it back (say, after a downgrade).
        const std::string kept = co_await store().setBoxAside(kSettingsBoxName);
        debugLog(QStringLiteral("The settings file cannot be read and starts afresh: ")
            + QString::fromStdString(damage) + QStringLiteral(" (the refused file is kept as ")
            + QString::fromStdString(kept) + QStringLiteral(")"));
        co_await store().openBox(kSettingsBoxName);
    }
    SavedData::assign(SavedData::asMap());
    SavedData::idleSeconds = SavedData::getIdleSeconds(settingsBox());
    SavedData::scanEndGapMs = SavedData::getScanEndGapMs(settingsBox());
    SavedData::readCardSettings(settingsBox());
    SavedData::languageName = stringSetting(settingsBox(), kLanguageNameKey);
    SavedData::defaultLanguage = stringSetting(settingsBox(), kDefaultLanguageKey);
    if (SavedData::defaultLanguage.isEmpty())
        SavedData::defaultLanguage = QStringLiteral("ru");
    SavedData::keepCustomerLanguage = boolSetting(settingsBox(), kKeepCustomerLanguageKey);
    std::string labelsError;
    SavedData::inStoreLabels = SavedData::getInStoreLabels(settingsBox(), &labelsError);
    if (!labelsError.empty())
        debugLog(QStringLiteral("The saved in-store label layouts are not used: ")
            + QString::fromStdString(labelsError));

    // A token kept in the clear is sealed now. Should that fail, it stays as it was and is
    // still used: the device keeps working, and the next start tries again.
    const std::optional<box::Value> stored = settingsBox().get(box::Key(std::string(kStrToken)));
    if (stored && stored->type() == box::Type::String && !SavedData::token.isEmpty()
        && !QString::fromStdString(stored->as<std::string>())
                .startsWith(QLatin1String(protectedTokenPrefix))) {
        try {
            co_await save(kStrToken, text(protectToken(SavedData::token)));
            debugLog(QStringLiteral("The saved access token was kept in the clear; it is sealed "
                                    "now."));
        } catch (const std::exception &e) {
            debugLog(QStringLiteral("The saved access token is kept in the clear and cannot be "
                                    "sealed: ")
                + QString::fromStdString(e.what()));
        }
    }
}

std::optional<QString> SettingsStore::refusedCopy(const QString &folder)
{
    const box::BoxPaths paths = box::boxPaths(folder.toStdString(), kSettingsBoxName);
    if (!box::defaultFileLayer().exists(paths.refused))
        return std::nullopt;
    return QString::fromStdString(paths.refused);
}

QCoro::Task<> SettingsStore::restoreRefusedCopy()
{
    box::BoxStore files;
    files.init(settingsDirectory().toStdString());
    co_await files.restoreSetAside(kSettingsBoxName);
}

std::optional<QString> SettingsStore::unusableSettings(const QString &folder)
{
    const box::BoxPaths paths = box::boxPaths(folder.toStdString(), kSettingsBoxName);
    box::FileLayer &layer = box::defaultFileLayer();
    try {
        for (const std::string &path : { paths.data, paths.compaction }) {
            if (layer.exists(path))
                layer.close(layer.openWrite(path, false));
        }
    } catch (const box::SharingError &) {
        return std::nullopt; // in use for a moment, not this user's problem
    } catch (const std::exception &e) {
        return QString::fromUtf8(SettingsUnavailable(e.what()).what());
    }
    return std::nullopt;
}

quint64 SettingsStore::failedSaves()
{
    return g_settingsErrors.load(std::memory_order_relaxed);
}

QCoro::Task<> SettingsStore::close()
{
    co_await store().closeBox(kSettingsBoxName);
}

SettingsMap SavedData::asMap()
{
    return asMap(settingsBox());
}

SettingsMap SavedData::asMap(const box::Box &b)
{
    SettingsMap map;
    for (const Setting &s : settings()) {
        QVariant v = readSetting(b, s);
        if (QLatin1String(s.key) == QLatin1String(kStrToken))
            v = unprotectToken(v.toString());
        map.emplace_back(QLatin1String(s.key), v);
    }
    return map;
}

void SavedData::assign(const SettingsMap &map)
{
    isAuthenticated = valueOf(map, kIsAuthenticated).toBool();
    isDarkMode = valueOf(map, kIsDarkMode).toBool();
    language = valueOf(map, kLanguage).toLongLong();
    branchId = valueOf(map, kBranchId).toLongLong();
    baseUrl = valueOf(map, kBaseUrl).toString();
    token = valueOf(map, kStrToken).toString();
    organisationId = valueOf(map, kStrOrgId).toString();
    branchName = valueOf(map, kStrBranchName).toString();
}

QCoro::Task<> SettingsStore::saveStrToken(QString token)
{
    try {
        co_await save(kStrToken, text(protectToken(token)));
        SavedData::token = token;
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("error in save token: ") + QString::fromStdString(e.what()));
    }
}

QCoro::Task<> SettingsStore::saveStrOrgID(QString id)
{
    co_await save(kStrOrgId, text(id));
    SavedData::organisationId = id;
}

QCoro::Task<> SettingsStore::saveStrBaseURL(QString url)
{
    co_await save(kBaseUrl, text(url));
    SavedData::baseUrl = url;
}

QCoro::Task<> SettingsStore::saveBranchId(qint64 id)
{
    co_await save(kBranchId, box::Value::integer(id));
    SavedData::branchId = id;
}

QCoro::Task<> SettingsStore::saveStrBranchName(QString name)
{
    co_await save(kStrBranchName, text(name));
    SavedData::branchName = name;
}

QCoro::Task<> SettingsStore::saveCurrentPriceType(qint64 type)
{
    co_await save(kCurrentPriceType, box::Value::integer(type));
    SavedData::currentPriceType = type;
}

QCoro::Task<> SettingsStore::saveIsAuthenticated()
{
    co_await save(kIsAuthenticated, box::Value::boolean(true));
    SavedData::isAuthenticated = true;
}

QCoro::Task<> SettingsStore::saveLanguage(qint64 code)
{
    co_await save(kLanguage, box::Value::integer(code));
    SavedData::language = code;
}

QString SavedData::languageByName()
{
    switch (language) {
    case 0:
        return QStringLiteral("en");
    case 2:
        return QStringLiteral("uz");
    case kOwnLanguageCode:
        if (!languageName.isEmpty())
            return languageName;
        break;
    default:
        break;
    }
    return QStringLiteral("ru");
}

qint64 SavedData::languageCode(const QString &name)
{
    if (name == QLatin1String("en"))
        return 0;
    if (name == QLatin1String("ru"))
        return 1;
    if (name == QLatin1String("uz"))
        return 2;
    return kOwnLanguageCode;
}

QCoro::Task<> SettingsStore::saveLanguageByName(QString name)
{
    const qint64 code = SavedData::languageCode(name);
    if (code == kOwnLanguageCode) {
        co_await save(kLanguageNameKey, text(name));
        SavedData::languageName = name;
    }
    co_await saveLanguage(code);
}

QCoro::Task<> SettingsStore::saveDefaultLanguage(QString name)
{
    co_await save(kDefaultLanguageKey, text(name));
    SavedData::defaultLanguage = name;
}

QCoro::Task<> SettingsStore::saveKeepCustomerLanguage(bool keep)
{
    co_await save(kKeepCustomerLanguageKey, box::Value::boolean(keep));
    SavedData::keepCustomerLanguage = keep;
}

QCoro::Task<> SettingsStore::saveSignIn(QString token, QString orgId, QString baseUrl)
{
    QString sealed;
    try {
        // Seals under a key that is on the medium before any setting that needs it is.
        sealed = protectToken(token);
    } catch (const std::exception &e) {
        throw TokenNotProtected(
            std::string("the access token cannot be sealed on this device, so the sign-in is "
                        "not saved: ")
            + e.what());
    }
    // Held until the branch is chosen, and saved with it in one write: a sign-in is one step,
    // whole or not at all. The requests of the branch page go by the new server and token.
    m_pendingSignIn = PendingSignIn { sealed, orgId, baseUrl };
    SavedData::token = token;
    SavedData::organisationId = orgId;
    SavedData::baseUrl = baseUrl;
    co_return;
}

QCoro::Task<> SettingsStore::saveBranch(qint64 id, QString name, qint64 priceType)
{
    std::vector<std::pair<box::Key, box::Value>> group;
    const auto add = [&group](const char *key, box::Value value) {
        group.emplace_back(box::Key(std::string(key)), std::move(value));
    };
    const std::optional<PendingSignIn> signIn = m_pendingSignIn;
    if (signIn) {
        add(kStrToken, text(signIn->sealedToken));
        add(kStrOrgId, text(signIn->orgId));
        add(kBaseUrl, text(signIn->baseUrl));
    }
    add(kBranchId, box::Value::integer(id));
    add(kStrBranchName, text(name));
    add(kCurrentPriceType, box::Value::integer(priceType));
    add(kIsAuthenticated, box::Value::boolean(true));
    try {
        // One append: after any fault the file holds all of these or none (a torn group is cut
        // off at the next open), so the signed-in flag never stands beside another branch.
        co_await settingsBox().putAll(std::move(group));
    } catch (...) {
        g_settingsErrors.fetch_add(1, std::memory_order_relaxed);
        throw;
    }
    if (signIn && m_pendingSignIn && m_pendingSignIn->sealedToken == signIn->sealedToken)
        m_pendingSignIn.reset();
    SavedData::branchId = id;
    SavedData::branchName = name;
    SavedData::isAuthenticated = true;
}

qint64 SavedData::getIdleSeconds(const box::Box &b)
{
    const std::optional<box::Value> v = b.get(box::Key(std::string(kIdleSecondsKey)));
    if (!v || v->type() != box::Type::Int)
        return kDefaultIdleSeconds;
    const qint64 seconds = v->as<std::int64_t>();
    return seconds >= 0 && seconds <= kMaxIdleSeconds ? seconds : kDefaultIdleSeconds;
}

QCoro::Task<> SettingsStore::saveIdleSeconds(qint64 seconds)
{
    if (seconds < 0 || seconds > kMaxIdleSeconds)
        throw std::out_of_range(
            "idle seconds must be from 0 to " + std::to_string(kMaxIdleSeconds));
    co_await save(kIdleSecondsKey, box::Value::integer(seconds));
    SavedData::idleSeconds = seconds;
}

qint64 SavedData::getScanEndGapMs(const box::Box &b)
{
    const std::optional<box::Value> v = b.get(box::Key(std::string(kScanEndGapMsKey)));
    if (!v || v->type() != box::Type::Int)
        return 0;
    const qint64 ms = v->as<std::int64_t>();
    return ms >= 0 && ms <= kMaxScanEndGapMs ? ms : 0;
}

std::vector<barcodes::LabelLayout> SavedData::getInStoreLabels(
    const box::Box &b, std::string *error)
{
    const std::optional<box::Value> v = b.get(box::Key(std::string(kInStoreLabelsKey)));
    if (!v || v->type() != box::Type::String)
        return {};
    barcodes::LabelLayoutsParse parse = barcodes::parseLabelLayouts(v->as<std::string>());
    if (error)
        *error = parse.error;
    return std::move(parse.layouts);
}

QCoro::Task<> SettingsStore::saveScanEndGapMs(qint64 milliseconds)
{
    if (milliseconds < 0 || milliseconds > kMaxScanEndGapMs)
        throw std::out_of_range(
            "the scan end gap must be from 0 to " + std::to_string(kMaxScanEndGapMs) + " ms");
    co_await save(kScanEndGapMsKey, box::Value::integer(milliseconds));
    SavedData::scanEndGapMs = milliseconds;
}

QCoro::Task<> SettingsStore::saveInStoreLabels(std::vector<barcodes::LabelLayout> layouts)
{
    co_await save(kInStoreLabelsKey, box::Value::string(barcodes::formatLabelLayouts(layouts)));
    SavedData::inStoreLabels = std::move(layouts);
}

namespace
{
const box::Value *typed(const std::optional<box::Value> &v, box::Type type)
{
    return v && v->type() == type ? &*v : nullptr;
}

std::optional<box::Value> stored(const box::Box &b, const char *key)
{
    return b.get(box::Key(std::string(key)));
}

bool readBool(const box::Box &b, const char *key, bool fallback)
{
    const std::optional<box::Value> v = stored(b, key);
    const box::Value *t = typed(v, box::Type::Bool);
    return t ? t->as<bool>() : fallback;
}

std::optional<QString> readString(const box::Box &b, const char *key)
{
    const std::optional<box::Value> v = stored(b, key);
    const box::Value *t = typed(v, box::Type::String);
    if (!t)
        return std::nullopt;
    return QString::fromStdString(t->as<std::string>());
}

const std::pair<const char *, QString> &groupingAt(int i)
{
    static const std::pair<const char *, QString> names[] = {
        { "comma", QStringLiteral(",") },
        { "point", QStringLiteral(".") },
        // A no-break space: an amount never parts at a line's end.
        { "space", QString(QChar(0x00A0)) },
        { "apostrophe", QStringLiteral("'") },
        { "none", QString() },
    };
    return names[i];
}
constexpr int groupingCount = 5;
} // namespace

std::optional<QString> groupingSign(const QString &name)
{
    for (int i = 0; i < groupingCount; ++i) {
        if (name == QLatin1String(groupingAt(i).first))
            return groupingAt(i).second;
    }
    return std::nullopt;
}

QString groupingName(const QString &sign)
{
    for (int i = 0; i < groupingCount; ++i) {
        if (sign == groupingAt(i).second)
            return QLatin1String(groupingAt(i).first);
    }
    return {};
}

bool isCurrencyText(const QString &text)
{
    if (text.isEmpty() || text.size() > kMaxCurrencyLength || text.trimmed() != text)
        return false;
    for (const QChar c : text) {
        if (!c.isPrint())
            return false;
    }
    return true;
}

UnitWordsParse parseUnitWords(const QString &text)
{
    UnitWordsParse parse;
    if (text.size() > kMaxUnitWordsText) {
        parse.error
            = QStringLiteral("the unit words are longer than %1 characters").arg(kMaxUnitWordsText);
        return parse;
    }
    for (const QString &entry : text.split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype eq = entry.indexOf(u'=');
        bool ok = false;
        const qint64 code = eq > 0 && eq <= 9 ? entry.left(eq).toLongLong(&ok) : 0;
        for (const QChar c : entry.left(eq))
            ok = ok && c >= u'0' && c <= u'9';
        if (!ok) {
            parse.error = QStringLiteral("\"%1\" is not CODE=WORD").arg(entry);
            return parse;
        }
        const QStringList words = entry.mid(eq + 1).split(u'|');
        if (words.size() != 1 && words.size() != 3) {
            parse.error = QStringLiteral("\"%1\" has not one word or three").arg(entry);
            return parse;
        }
        for (const QString &word : words) {
            bool printable = !word.isEmpty() && word.size() <= kMaxUnitWordLength;
            for (const QChar c : word)
                printable = printable && c.isPrint() && !c.isSpace();
            if (!printable) {
                parse.error = QStringLiteral("\"%1\": a word is 1 to %2 printable characters")
                                  .arg(entry)
                                  .arg(kMaxUnitWordLength);
                return parse;
            }
        }
        if (parse.words.count(code)) {
            parse.error = QStringLiteral("the code %1 is named twice").arg(code);
            return parse;
        }
        parse.words[code] = words.size() == 1
            ? std::array<QString, 3> { words[0], words[0], words[0] }
            : std::array<QString, 3> { words[0], words[1], words[2] };
    }
    return parse;
}

QString formatUnitWords(const UnitWords &words)
{
    QStringList entries;
    for (const auto &[code, w] : words) {
        const bool one = w[0] == w[1] && w[1] == w[2];
        entries << QString::number(code) + u'=' + (one ? w[0] : w[0] + u'|' + w[1] + u'|' + w[2]);
    }
    return entries.join(u' ');
}

void SavedData::readCardSettings(const box::Box &b)
{
    const std::optional<box::Value> type = stored(b, kCurrentPriceType);
    currentPriceType = typed(type, box::Type::Int) ? qint64(type->as<std::int64_t>()) : qint64(1);
    mainPriceFirst = readBool(b, kMainPriceFirstKey, true);
    MoneyShape shape;
    shape.twoDecimals = readBool(b, kMoneyTwoDecimalsKey, false);
    const QString currency = readString(b, kMoneyCurrencyKey).value_or(QString());
    if (isCurrencyText(currency))
        shape.currency = currency;
    shape.currencyBefore = readBool(b, kMoneyCurrencyBeforeKey, false);
    const std::optional<QString> grouping = readString(b, kMoneyGroupingKey);
    if (grouping && (grouping->isEmpty() || !groupingName(*grouping).isEmpty()))
        shape.grouping = *grouping;
    moneyShape = shape;
    const UnitWordsParse units = parseUnitWords(readString(b, kUnitWordsKey).value_or(QString()));
    unitWords = units.error.isEmpty() ? units.words : UnitWords {};
    if (!units.error.isEmpty())
        debugLog(QStringLiteral("The saved unit words are not used: ") + units.error);
}

QCoro::Task<> SettingsStore::saveMainPriceFirst(bool on)
{
    co_await save(kMainPriceFirstKey, box::Value::boolean(on));
    SavedData::mainPriceFirst = on;
}

QCoro::Task<> SettingsStore::saveMoneyTwoDecimals(bool on)
{
    co_await save(kMoneyTwoDecimalsKey, box::Value::boolean(on));
    SavedData::moneyShape.twoDecimals = on;
}

QCoro::Task<> SettingsStore::saveMoneyCurrency(QString currency, bool before)
{
    if (!currency.isEmpty() && !isCurrencyText(currency))
        throw std::invalid_argument("a currency is 1 to " + std::to_string(kMaxCurrencyLength)
            + " printable characters without a blank at either end");
    co_await save(kMoneyCurrencyKey, text(currency));
    co_await save(kMoneyCurrencyBeforeKey, box::Value::boolean(before));
    SavedData::moneyShape.currency = currency;
    SavedData::moneyShape.currencyBefore = before;
}

QCoro::Task<> SettingsStore::saveMoneyGrouping(QString sign)
{
    if (!sign.isEmpty() && groupingName(sign).isEmpty())
        throw std::invalid_argument("not a grouping sign");
    co_await save(kMoneyGroupingKey, text(sign));
    SavedData::moneyShape.grouping = sign;
}

QCoro::Task<> SettingsStore::saveUnitWords(UnitWords words)
{
    co_await save(kUnitWordsKey, text(formatUnitWords(words)));
    SavedData::unitWords = std::move(words);
}
