#include "settings/settings_table.h"

#include "barcodes/in_store_label.h"
#include "box_store/box.h"

namespace settings_table
{

namespace
{
const char *const languageNames[] = { "en", "ru", "uz" };

box::Type storedType(Kind kind)
{
    switch (kind) {
    case Kind::Flag:
    case Kind::Switch:
    case Kind::YesNo:
        return box::Type::Bool;
    case Kind::Whole:
    case Kind::Language:
        return box::Type::Int;
    default:
        return box::Type::String;
    }
}

// A whole number in min..max, written in plain decimal digits.
std::optional<qint64> wholeNumber(const QString &text, qint64 min, qint64 max)
{
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    const qint64 value = text.toLongLong();
    if (value < min || value > max)
        return std::nullopt;
    return value;
}

// A language's name as the translation files write it ("ru", "uz_Cyrl", "kk"), or 0, 1, 2
// for en, ru, uz; whether the kiosk has it is not asked here.
std::optional<QString> languageName(const QStringList &values)
{
    if (values.size() != 1 || values[0].isEmpty() || values[0].size() > 32)
        return std::nullopt;
    const QString &value = values[0];
    if (value.size() == 1 && value[0] >= u'0' && value[0] <= u'2')
        return QLatin1String(languageNames[value[0].unicode() - u'0']);
    for (const QChar c : value) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_' && c != u'-')
            return std::nullopt;
    }
    return value;
}

QString changedByText(unsigned who)
{
    QStringList parts;
    if (who & bySignIn)
        parts << QStringLiteral("sign-in");
    if (who & byAdmin)
        parts << QStringLiteral("admin `set`");
    if (who & byStaff)
        parts << QStringLiteral("staff menu");
    return parts.isEmpty() ? QStringLiteral("nobody") : parts.join(QStringLiteral(", "));
}

QString typeText(Kind kind)
{
    switch (kind) {
    case Kind::Flag:
        return QStringLiteral("flag");
    case Kind::Whole:
        return QStringLiteral("whole number");
    case Kind::Text:
        return QStringLiteral("text");
    case Kind::Token:
        return QStringLiteral("text, sealed");
    case Kind::Language:
        return QStringLiteral("language");
    case Kind::Layouts:
        return QStringLiteral("label layouts");
    case Kind::PinHash:
        return QStringLiteral("PIN, slow hash");
    case Kind::LanguageName:
        return QStringLiteral("language");
    case Kind::Switch:
        return QStringLiteral("switch");
    case Kind::YesNo:
        return QStringLiteral("yes or no");
    case Kind::Currency:
        return QStringLiteral("currency");
    case Kind::Grouping:
        return QStringLiteral("grouping sign");
    case Kind::UnitWords:
        return QStringLiteral("unit words");
    }
    return {};
}
} // namespace

const std::vector<Setting> &all()
{
    // Keys as stored never change; a name may, with the README.
    static const std::vector<Setting> table {
        { "is_authenticated", "signed-in", Kind::Flag, Group::SignIn, 0, 0, false, bySignIn, true,
            "a sign-in and its branch choice completed" },
        { "is_dark_mode", "dark-mode", Kind::Flag, Group::SignIn, 0, 0, false, 0, false,
            "the price check screen's dark colours" },
        { "language", "language", Kind::Language, Group::SignIn, 0, 0, qint64(1), byAdmin, true,
            "the language the screens speak; the flag button switches it" },
        { "branch_id", "branch-id", Kind::Whole, Group::SignIn, 0, 0, qint64(0), bySignIn, true,
            "the chosen branch" },
        { "current_price_type", "price-type", Kind::Whole, Group::SignIn, 0, 0, qint64(1), bySignIn,
            true, "the chosen branch's price type" },
        { "base_url", "server", Kind::Text, Group::SignIn, 0, 0, QString(), bySignIn, true,
            "the organisation server's address handed out at sign-in" },
        { "str_token", "token", Kind::Token, Group::SignIn, 0, 0, QString(), bySignIn, true,
            "the access token, sealed for this user" },
        { "str_org_id", "organisation", Kind::Text, Group::SignIn, 0, 0, QString(), bySignIn, true,
            "the organisation ID typed at sign-in" },
        { "str_branch_name", "branch-name", Kind::Text, Group::SignIn, 0, 0, QString(), bySignIn,
            true, "the chosen branch's name" },
        { kIdleSecondsKey, "idle-seconds", Kind::Whole, Group::Device, 0, kMaxIdleSeconds,
            kDefaultIdleSeconds, byAdmin, true,
            "seconds until a scan's outcome gives way to the waiting look (0: never)" },
        { kScanEndGapMsKey, "scan-end-gap-ms", Kind::Whole, Group::Device, 0, kMaxScanEndGapMs,
            qint64(0), byAdmin, true,
            "a code ends this many ms after its last key (0: only an end key)" },
        { kInStoreLabelsKey, "in-store-labels", Kind::Layouts, Group::Device, 0, 0, QString(),
            byAdmin, true, "the layouts of the shop's labels for weighed goods" },
        { kLanguageNameKey, "language-name", Kind::Text, Group::Device, 0, 0, QString(), 0, true,
            "a translation file's language, when language is one (set with language)" },
        { kDefaultLanguageKey, "default-language", Kind::LanguageName, Group::Device, 0, 0,
            QStringLiteral("ru"), byAdmin, true,
            "the language the price check screen goes back to with its waiting look" },
        { kKeepCustomerLanguageKey, "keep-customer-language", Kind::YesNo, Group::Device, 0, 0,
            false, byAdmin, true, "the waiting look keeps the last customer's language instead" },
        { kMainPriceFirstKey, "main-price-first", Kind::Switch, Group::Device, 0, 0, true, byAdmin,
            true, "the branch's price first and largest on the item card" },
        { kMoneyTwoDecimalsKey, "money-two-decimals", Kind::Switch, Group::Device, 0, 0, false,
            byAdmin, true, "both decimals on every amount (off: only on a card with cents)" },
        { kMoneyCurrencyKey, "money-currency", Kind::Currency, Group::Device, 0, 0, QString(),
            byAdmin, true, "a currency word or sign written with every amount" },
        { kMoneyCurrencyBeforeKey, "money-currency-before", Kind::Switch, Group::Device, 0, 0,
            false, 0, true, "the currency before the amount (set with money-currency)" },
        { kMoneyGroupingKey, "money-grouping", Kind::Grouping, Group::Device, 0, 0,
            QStringLiteral(","), byAdmin, true, "the sign between groups of three digits" },
        { kUnitWordsKey, "unit-words", Kind::UnitWords, Group::Device, 0, 0, QString(), byAdmin,
            true, "the word of each unit type code the server sends with an item" },
    };
    return table;
}

const Setting *byKey(QStringView key)
{
    for (const Setting &s : all()) {
        if (key == QLatin1String(s.key))
            return &s;
    }
    return nullptr;
}

const Setting *byName(QStringView name)
{
    for (const Setting &s : all()) {
        if (name == QLatin1String(s.name))
            return &s;
    }
    return nullptr;
}

QVariant read(const box::Box &box, const Setting &setting, std::string *error)
{
    const std::optional<box::Value> v = box.get(box::Key(std::string(setting.key)));
    if (!v)
        return setting.defaultValue;
    if (v->type() != storedType(setting.kind)) {
        if (error)
            *error = "a value of another type";
        return setting.defaultValue;
    }
    const auto refused = [&](const char *why) {
        if (error)
            *error = why;
        return setting.defaultValue;
    };
    switch (setting.kind) {
    case Kind::Flag:
    case Kind::Switch:
    case Kind::YesNo:
        return v->as<bool>();
    case Kind::Currency: {
        const QString text = QString::fromStdString(v->as<std::string>());
        if (!text.isEmpty() && !isCurrencyText(text))
            return refused("not a currency");
        return text;
    }
    case Kind::Grouping: {
        const QString sign = QString::fromStdString(v->as<std::string>());
        if (!sign.isEmpty() && groupingName(sign).isEmpty())
            return refused("not a grouping sign");
        return sign;
    }
    case Kind::UnitWords: {
        const UnitWordsParse parse = parseUnitWords(QString::fromStdString(v->as<std::string>()));
        if (!parse.error.isEmpty()) {
            if (error)
                *error = parse.error.toStdString();
            return setting.defaultValue;
        }
        return formatUnitWords(parse.words);
    }
    case Kind::LanguageName: {
        const QString name = QString::fromStdString(v->as<std::string>());
        return name.isEmpty() ? setting.defaultValue : QVariant(name);
    }
    case Kind::Whole:
    case Kind::Language: {
        const qint64 n = v->as<std::int64_t>();
        // A range of 0..0 means any number (ids and types the server hands out).
        if (setting.max > setting.min && (n < setting.min || n > setting.max)) {
            if (error)
                *error = std::to_string(n) + " is out of range";
            // The language's own rule: any other code reads as Russian, as its texts do.
            return setting.kind == Kind::Language ? QVariant(n) : setting.defaultValue;
        }
        return n;
    }
    case Kind::Layouts: {
        const barcodes::LabelLayoutsParse parse = barcodes::parseLabelLayouts(v->as<std::string>());
        if (!parse.error.empty()) {
            if (error)
                *error = parse.error;
            return setting.defaultValue;
        }
        return QString::fromStdString(barcodes::formatLabelLayouts(parse.layouts));
    }
    default:
        return QString::fromStdString(v->as<std::string>());
    }
}

QString rangeText(const Setting &setting)
{
    switch (setting.kind) {
    case Kind::Flag:
        return QStringLiteral("true, false");
    case Kind::Whole:
        if (setting.max > setting.min)
            return QStringLiteral("%1 to %2").arg(setting.min).arg(setting.max);
        return QStringLiteral("as the server lists it");
    case Kind::Language:
    case Kind::LanguageName:
        return QStringLiteral("en, ru, uz, a translation file's language");
    case Kind::Switch:
        return QStringLiteral("on, off");
    case Kind::YesNo:
        return QStringLiteral("yes, no");
    case Kind::Currency:
        return QStringLiteral("1 to %1 characters, then before or after").arg(kMaxCurrencyLength);
    case Kind::Grouping:
        return QStringLiteral("comma, point, space, apostrophe, none");
    case Kind::UnitWords:
        return QStringLiteral("CODE=WORD ..., one word or three (en, ru, uz)");
    case Kind::Layouts:
        return QStringLiteral("PREFIXES:PATTERN:ASK ...");
    case Kind::PinHash:
        return QStringLiteral("4 to 12 digits");
    default:
        return QStringLiteral("text");
    }
}

std::optional<QVariant> parse(const Setting &setting, const QStringList &values, QString *error)
{
    const auto refuse = [&](const QString &why) -> std::optional<QVariant> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (!(setting.changedBy & byAdmin))
        return refuse(QStringLiteral("%1 is not set with set").arg(QLatin1String(setting.name)));
    switch (setting.kind) {
    case Kind::Whole:
        if (values.size() == 1) {
            if (std::optional<qint64> n = wholeNumber(values[0], setting.min, setting.max))
                return QVariant(*n);
        }
        return refuse(QStringLiteral("%1 is a whole number from %2")
                          .arg(QLatin1String(setting.name), rangeText(setting)));
    case Kind::Language:
    case Kind::LanguageName:
        if (const std::optional<QString> name = languageName(values))
            return QVariant(*name);
        return refuse(QStringLiteral("%1 is a language's code (en, ru, uz, or a language of a "
                                     "translation file) or 0, 1, 2 for en, ru, uz")
                          .arg(QLatin1String(setting.name)));
    case Kind::Switch:
        if (values.size() == 1 && (values[0] == u"on" || values[0] == u"off"))
            return QVariant(values[0] == u"on");
        return refuse(QStringLiteral("%1 is on or off").arg(QLatin1String(setting.name)));
    case Kind::YesNo:
        if (values.size() == 1 && (values[0] == u"yes" || values[0] == u"no"))
            return QVariant(values[0] == u"yes");
        return refuse(QStringLiteral("%1 is yes or no").arg(QLatin1String(setting.name)));
    case Kind::Currency: {
        const QString word = values.value(0);
        const bool placed = values.size() < 2 || values[1] == u"before" || values[1] == u"after";
        if (values.size() <= 2 && placed && (word.isEmpty() || isCurrencyText(word)))
            return QVariant(QStringList { word,
                values.value(1) == u"before" ? QStringLiteral("before")
                                             : QStringLiteral("after") });
        return refuse(QStringLiteral("%1 is 1 to %2 printable characters (in quotes when it "
                                     "holds a blank), then before or after (the default)")
                          .arg(QLatin1String(setting.name))
                          .arg(kMaxCurrencyLength));
    }
    case Kind::Grouping:
        if (const std::optional<QString> sign
            = values.size() == 1 ? groupingSign(values[0]) : std::nullopt)
            return QVariant(*sign);
        return refuse(QStringLiteral("%1 is comma, point, space, apostrophe or none")
                          .arg(QLatin1String(setting.name)));
    case Kind::UnitWords: {
        const UnitWordsParse parsed = parseUnitWords(values.join(u' '));
        if (!parsed.error.isEmpty())
            return refuse(parsed.error);
        return QVariant(formatUnitWords(parsed.words));
    }
    case Kind::Layouts: {
        const barcodes::LabelLayoutsParse parsed
            = barcodes::parseLabelLayouts(values.join(u' ').toStdString());
        if (!parsed.error.empty())
            return refuse(QString::fromStdString(parsed.error)
                + QStringLiteral(". A LAYOUT is PREFIXES:PATTERN:ASK, for example "
                                 "20-24:IIIIIWWwww:item (see --help)"));
        return QVariant(QString::fromStdString(barcodes::formatLabelLayouts(parsed.layouts)));
    }
    case Kind::PinHash: {
        if (values.size() == 1 && values[0].size() >= 4 && values[0].size() <= 12
            && wholeNumber(values[0], 0, 999'999'999'999))
            return QVariant(values[0]);
        return refuse(QStringLiteral("the staff PIN is 4 to 12 digits"));
    }
    case Kind::Flag:
        if (values.size() == 1 && (values[0] == u"true" || values[0] == u"false"))
            return QVariant(values[0] == u"true");
        return refuse(QStringLiteral("%1 is true or false").arg(QLatin1String(setting.name)));
    default:
        if (values.size() == 1 && values[0].size() <= 1024)
            return QVariant(values[0]);
        return refuse(QStringLiteral("%1 is one text of at most 1024 characters")
                          .arg(QLatin1String(setting.name)));
    }
}

std::optional<Assignment> parseAssignment(const QStringList &args, QString *error)
{
    const Setting *setting = args.isEmpty() ? nullptr : byName(args[0]);
    if (!setting) {
        if (error)
            *error = args.isEmpty() ? QString()
                                    : QStringLiteral("there is no setting named ") + args[0];
        return std::nullopt;
    }
    std::optional<QVariant> value = parse(*setting, args.mid(1), error);
    if (!value)
        return std::nullopt;
    return Assignment { setting, std::move(*value) };
}

QString shown(const Setting &setting, const QVariant &value, bool raw)
{
    switch (setting.kind) {
    case Kind::Flag:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::Switch:
        if (raw)
            return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        return value.toBool() ? QStringLiteral("on") : QStringLiteral("off");
    case Kind::YesNo:
        if (raw)
            return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        return value.toBool() ? QStringLiteral("yes") : QStringLiteral("no");
    case Kind::Grouping:
        return raw ? value.toString() : groupingName(value.toString());
    case Kind::Token:
        return value.toString().isEmpty() ? QString() : QStringLiteral("********");
    case Kind::PinHash:
        if (raw)
            return value.toString().isEmpty() ? QString() : QStringLiteral("********");
        return value.toString().isEmpty() ? QStringLiteral("not set") : QStringLiteral("set");
    case Kind::Language: {
        const qint64 code = value.toLongLong();
        if (raw)
            return QString::number(code);
        // A translation file's language goes by its name, the language-name setting.
        if (code == kOwnLanguageCode)
            return QStringLiteral("(language-name)");
        // Any other code reads as Russian, as the screens read it.
        return QLatin1String(languageNames[code >= 0 && code <= 2 ? code : 1]);
    }
    case Kind::Whole:
        return QString::number(value.toLongLong());
    default:
        return value.toString();
    }
}

std::vector<const Setting *> savedWith(const Setting &setting)
{
    const QLatin1String key(setting.key);
    if (key == QLatin1String(kMoneyCurrencyKey))
        return { byKey(QString::fromLatin1(kMoneyCurrencyBeforeKey)) };
    if (setting.kind == Kind::Language)
        return { byKey(QString::fromLatin1(kLanguageNameKey)) };
    return {};
}

QString markdownTable()
{
    QString table = QStringLiteral(
        "| name | key | what it is | type | values | default | changed by | a running kiosk |\n"
        "|---|---|---|---|---|---|---|---|\n");
    for (const Setting &s : all()) {
        QString byDefault = shown(s, s.defaultValue);
        if (byDefault.isEmpty())
            byDefault = QStringLiteral("(empty)");
        table += QStringLiteral("| `%1` | `%2` | %3 | %4 | %5 | %6 | %7 | %8 |\n")
                     .arg(QLatin1String(s.name), QLatin1String(s.key), QString::fromUtf8(s.about),
                         typeText(s.kind), rangeText(s), byDefault, changedByText(s.changedBy),
                         s.live ? QStringLiteral("applies it at once")
                                : QStringLiteral("reads it at start"));
    }
    return table;
}

} // namespace settings_table
