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
    m_packWeight.clear();
    m_packPrice.clear();
    if (pack && pack->kind == barcodes::PackAmount::Kind::weight) {
        m_packWeight = decimalText(pack->units, pack->decimals);
        if (item && !item->prices.isEmpty())
            m_packPrice = MoneyFormat::moneyFormat(pack->value() * item->prices.front().value);
    } else if (pack) {
        m_packPrice = MoneyFormat::moneyFormat(pack->value());
    }
    m_currentItem = item;
    m_searchMessage = message;
    m_scannedBarcode = barcode;
    m_notice = notice;
    m_noticeText = noticeText;
    m_noticeDetail = noticeDetail;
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
