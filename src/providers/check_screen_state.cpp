#include "providers/check_screen_state.h"

#include "settings/settings_store.h"
#include "utils/app_fonts.h"
#include "utils/expose_to_qml.h"
#include "utils/size_config.h"

#include <QtMath>

CheckScreenState::CheckScreenState(QObject *parent)
    : QObject(parent)
    , m_themeModel(MyThemeModel::getTheme(SavedData::isDarkMode))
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

void CheckScreenState::setItemModel(const QString &barcode, const QString &message,
    const std::optional<ItemModel> &item, Notice notice, const QString &noticeText,
    const QString &noticeDetail)
{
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
    return { font, m_themeModel.textColor };
}
