#include "ui/providers/check_screen_state.h"

#include "settings/settings_store.h"
#include "style/app_fonts.h"
#include "ui/expose_to_qml.h"
#include "ui/money_format.h"
#include "ui/size_config.h"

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
} // namespace

CheckScreenState::CheckScreenState(QObject *parent)
    : QObject(parent)
    , m_theme(ThemeColours::getTheme(SavedData::isDarkMode))
{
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
    const bool itemChanged = m_currentItem != item;
    const bool hadItem = m_currentItem.has_value();
    const bool messageChanged = m_searchMessage != message;
    const bool barcodeChanged = m_scannedBarcode != barcode;
    const bool noticeKindChanged = m_notice != notice;
    const bool textChanged = m_noticeText != noticeText;
    const bool detailChanged = m_noticeDetail != noticeDetail;
    const bool weightChanged = m_packWeight != packWeight;
    const bool priceChanged = m_packPrice != packPrice;
    m_currentItem = item;
    m_searchMessage = message;
    m_scannedBarcode = barcode;
    m_notice = notice;
    m_noticeText = noticeText;
    m_noticeDetail = noticeDetail;
    m_packWeight = std::move(packWeight);
    m_packPrice = std::move(packPrice);
    if (itemChanged)
        emit currentItemChanged();
    if (hadItem != m_currentItem.has_value())
        emit hasItemChanged();
    if (messageChanged)
        emit searchMessageChanged();
    if (barcodeChanged)
        emit scannedBarcodeChanged();
    if (noticeKindChanged)
        emit noticeChanged();
    if (textChanged)
        emit noticeTextChanged();
    if (detailChanged)
        emit noticeDetailChanged();
    if (weightChanged)
        emit packWeightChanged();
    if (priceChanged)
        emit packPriceChanged();
    emit lookupChanged();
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
