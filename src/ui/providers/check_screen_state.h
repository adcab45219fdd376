#pragma once

#include "api/item/item_record.h"
#include "barcodes/pack_amount.h"
#include "style/text_style.h"
#include "style/theme_colours.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

class QQmlEngine;
class QJSEngine;

// Look and last lookup of the price check screen: the colour theme, fixed at creation from the
// saved dark-mode flag, and the item, message and code of the lookup that completed last.
// One process-wide holder (instance()), which QML sees as the singleton CheckScreenState.
class CheckScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(ThemeColours theme READ theme CONSTANT)
    // The item of the last lookup; an empty item while hasItem is false.
    Q_PROPERTY(ItemRecord currentItem READ currentItem NOTIFY lookupChanged)
    Q_PROPERTY(bool hasItem READ hasItem NOTIFY lookupChanged)
    Q_PROPERTY(QString searchMessage READ searchMessage NOTIFY lookupChanged)
    Q_PROPERTY(QString scannedBarcode READ scannedBarcode NOTIFY lookupChanged)
    // How the screen words a lookup without an item, beside the message as it came.
    Q_PROPERTY(Notice notice READ notice NOTIFY lookupChanged)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY lookupChanged)
    Q_PROPERTY(QString noticeDetail READ noticeDetail NOTIFY lookupChanged)
    // What the code says of its pack (a weighed-goods label, a GS1 net weight): its weight in
    // kilograms as printed ("0.512"), and what it costs in the money format of the prices
    // (the weight times the item's first price, which is per kilogram, or the printed price).
    // Empty when the code says nothing of the kind, or the price cannot be worked out.
    Q_PROPERTY(QString packWeight READ packWeight NOTIFY lookupChanged)
    Q_PROPERTY(QString packPrice READ packPrice NOTIFY lookupChanged)

public:
    // The sentence for a lookup without an item. NoNotice: the message itself ("item_not_found"
    // in the current language, an empty one as a blank line). NoInternet: no usable network
    // link. ServerSilent: the server did not answer (network failure, time limit). NotShown:
    // an ill-formed reply, or a refusal without words of its own. ServerMessage: the server's
    // own words (noticeText). SignInAgain: the server no longer takes the device's token.
    enum Notice { NoNotice, NoInternet, ServerSilent, NotShown, ServerMessage, SignInAgain };
    Q_ENUM(Notice)

    // Takes the theme from SavedData.isDarkMode as it is now. Not default-constructible, so
    // that QML uses create() and shares instance() instead of making its own.
    explicit CheckScreenState(QObject *parent);

    static CheckScreenState *instance();
    static CheckScreenState *create(QQmlEngine *, QJSEngine *);

    ThemeColours theme() const { return m_theme; }
    ItemRecord currentItem() const { return m_currentItem.value_or(ItemRecord {}); }
    bool hasItem() const { return m_currentItem.has_value(); }
    QString searchMessage() const { return m_searchMessage; }
    QString scannedBarcode() const { return m_scannedBarcode; }
    Notice notice() const { return m_notice; }
    // The server's own words for ServerMessage; empty otherwise.
    QString noticeText() const { return m_noticeText; }
    // The technical reason, for the small line beneath the sentence; empty without a notice.
    QString noticeDetail() const { return m_noticeDetail; }
    QString packWeight() const { return m_packWeight; }
    QString packPrice() const { return m_packPrice; }

    // Replaces all the lookup fields, then notifies once.
    void setLookup(const QString &barcode, const QString &message,
        const std::optional<ItemRecord> &item, Notice notice = NoNotice,
        const QString &noticeText = {}, const QString &noticeDetail = {},
        const std::optional<barcodes::PackAmount> &pack = std::nullopt);

    // Family "Inter500", pixel size size x SizeConfig.sp (read now), the weight, textColor.
    // A QML binding does not see what a C++ call reads, so QML uses Inter500Text, which
    // passes SizeConfig.sp to textStyleInter500 and so follows the window's height.
    Q_INVOKABLE TextStyle getTextStyleInter500(qreal size, int fontWeight = 400) const;
    Q_INVOKABLE TextStyle textStyleInter500(qreal size, int fontWeight, qreal sp) const;

signals:
    void lookupChanged();

private:
    ThemeColours m_theme;
    std::optional<ItemRecord> m_currentItem;
    QString m_searchMessage;
    QString m_scannedBarcode;
    Notice m_notice = NoNotice;
    QString m_noticeText;
    QString m_noticeDetail;
    QString m_packWeight;
    QString m_packPrice;
};
