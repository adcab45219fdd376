#include "ui/providers/check_screen_state.h"

#include "log/log_quote.h"
#include "settings/settings_store.h"
#include "style/app_fonts.h"
#include "ui/expose_to_qml.h"
#include "ui/money_format.h"
#include "ui/providers/language_provider.h"
#include "ui/size_config.h"

#include <QCoreApplication>
#include <QEvent>
#include <QtMath>

namespace
{
// A whole number with `decimals` of its digits after the point, as printed: 512 and 3 give
// "0.512", 1250 and 2 "12.50".
QString decimalText(qint64 units, int decimals)
{
    QString digits = QString::number(units);
    if (decimals <= 0)
        return digits;
    if (digits.size() <= decimals)
        digits = QString(decimals + 1 - digits.size(), u'0') + digits;
    return digits.left(digits.size() - decimals) + u'.' + digits.right(decimals);
}
// The unit words are kept in English, Russian and Uzbek; a chain's own language reads the
// English one.
std::size_t unitWordIndex(qint64 languageCode)
{
    return languageCode >= LanguageProvider::English && languageCode <= LanguageProvider::Uzbek
        ? std::size_t(languageCode)
        : 0;
}
} // namespace

CheckScreenState::CheckScreenState(QObject *parent)
    : QObject(parent)
    , m_theme(ThemeColours::getTheme(SavedData::isDarkMode))
{
    m_slowTimer.setSingleShot(true);
    connect(&m_slowTimer, &QTimer::timeout, this, [this] {
        if (!m_lookingUp)
            return;
        m_serverSlow = true;
        emit lookupChanged();
    });
    updateCardPrices();
    // A translator installed or removed (a language switch) comes to the application as a
    // language change.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

bool CheckScreenState::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && watched == QCoreApplication::instance()
        && m_noticeDetailWords)
        emit noticeDetailChanged();
    return QObject::eventFilter(watched, event);
}

QString CheckScreenState::noticeDetail() const
{
    // Quoted as the log quotes the English: bounded, however long what was filled in.
    return m_noticeDetailWords ? quotedForLog(m_noticeDetailWords->translated()) : m_noticeDetail;
}

void CheckScreenState::setNoticeDetailWords(const std::optional<FailureWords> &words)
{
    m_noticeDetailWords = words;
    emit noticeDetailChanged();
}

CheckScreenState *CheckScreenState::instance()
{
    // Its texts need the fonts; this also keeps the font registration linked into every
    // program that shows screens.
    registerAppFonts();
    static auto *provider = new CheckScreenState(nullptr);
    return provider;
}

CheckScreenState *CheckScreenState::create(QQmlEngine *, QJSEngine *)
{
    return exposeToQml(instance());
}

CheckScreenState::Announced CheckScreenState::announced() const
{
    return { m_currentItem, m_searchMessage, m_scannedBarcode, m_notice, m_noticeText,
        m_noticeDetail, m_packWeight, m_packPrice };
}

void CheckScreenState::announceChanges(const Announced &before)
{
    if (before.item != m_currentItem)
        emit currentItemChanged();
    if (before.item.has_value() != m_currentItem.has_value())
        emit hasItemChanged();
    if (before.message != m_searchMessage)
        emit searchMessageChanged();
    if (before.barcode != m_scannedBarcode)
        emit scannedBarcodeChanged();
    if (before.notice != m_notice)
        emit noticeChanged();
    if (before.noticeText != m_noticeText)
        emit noticeTextChanged();
    if (before.noticeDetail != m_noticeDetail)
        emit noticeDetailChanged();
    if (before.packWeight != m_packWeight)
        emit packWeightChanged();
    if (before.packPrice != m_packPrice)
        emit packPriceChanged();
    emit lookupChanged();
}

void CheckScreenState::startLookup(const QString &barcode)
{
    const Announced before = announced();
    m_currentItem.reset();
    m_pack.reset();
    m_packWeight.clear();
    m_packPrice.clear();
    m_searchMessage.clear();
    m_scannedBarcode = barcode;
    m_notice = NoNotice;
    m_noticeText.clear();
    m_noticeDetail.clear();
    m_noticeDetailWords.reset();
    m_lookingUp = true;
    m_serverSlow = false;
    m_slowTimer.start(slowLookupMs);
    // The figures stay as they were, for the hidden card only: the next item with as many
    // prices takes over their rows instead of making new ones.
    announceChanges(before);
}

void CheckScreenState::setService(Service service)
{
    m_service = service;
}

void CheckScreenState::updateCardPrices()
{
    LanguageProvider *language = LanguageProvider::instance();
    if (!m_languageWatched) {
        m_languageWatched = true;
        connect(language, &LanguageProvider::currentLanguageChanged, this, [this] {
            if (m_lookingUp)
                return;
            updateCardPrices();
            emit lookupChanged();
        });
    }
    CardPriceRules rules;
    rules.branchPriceType = SavedData::currentPriceType;
    rules.mainPriceFirst = SavedData::mainPriceFirst;
    rules.shape = SavedData::moneyShape;
    rules.packPriceLabel = tr("Pack price");
    //: After a price per kilogram on a weighed pack's card.
    rules.perKilogram = tr("per kg");
    if (m_currentItem) {
        const auto unit = SavedData::unitWords.find(m_currentItem->unitType);
        if (unit != SavedData::unitWords.end())
            rules.unitWord = unit->second[unitWordIndex(language->currentLanguage())];
    }
    m_cardPrices
        = m_currentItem ? ::cardPrices(*m_currentItem, m_pack, rules) : QList<CardPrice> {};
    m_referenceFigure = ::referenceFigure(rules);
}

void CheckScreenState::setLookup(const QString &barcode, const QString &message,
    const std::optional<ItemRecord> &item, Notice notice, const QString &noticeText,
    const QString &noticeDetail, const std::optional<barcodes::PackAmount> &pack)
{
    QString packWeight;
    QString packPrice;
    if (pack && pack->kind == barcodes::PackAmount::Kind::weight) {
        packWeight = decimalText(pack->units, pack->decimals);
        if (item && !item->prices.isEmpty())
            packPrice = MoneyFormat::moneyFormat(pack->value() * item->prices.front().value);
    } else if (pack) {
        packPrice = MoneyFormat::moneyFormat(pack->value());
    }
    // All fields first, then the signals: a handler of one reads the others as stored.
    const Announced before = announced();
    m_currentItem = item;
    m_pack = pack;
    m_lookingUp = false;
    m_serverSlow = false;
    m_slowTimer.stop();
    updateCardPrices();
    m_searchMessage = message;
    m_scannedBarcode = barcode;
    m_notice = notice;
    m_noticeText = noticeText;
    m_noticeDetail = noticeDetail;
    m_packWeight = std::move(packWeight);
    m_packPrice = std::move(packPrice);
    const bool hadWords = m_noticeDetailWords.has_value();
    m_noticeDetailWords.reset();
    announceChanges(before);
    if (hadWords && before.noticeDetail == m_noticeDetail)
        emit noticeDetailChanged();
}

TextStyle CheckScreenState::getTextStyleInter500(qreal size, int fontWeight) const
{
    return textStyleInter500(size, fontWeight, SizeConfig::sp());
}

TextStyle CheckScreenState::textStyleInter500(qreal size, int fontWeight, qreal sp) const
{
    QFont font(QStringLiteral("Inter500"));
    // Text items take whole pixels; 12 units in a 900 px high window give 36.
    font.setPixelSize(qMax(1, qRound(size * sp)));
    font.setWeight(static_cast<QFont::Weight>(fontWeight));
    return { font, m_theme.textColor };
}
