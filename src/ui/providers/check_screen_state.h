#pragma once

#include "api/api_failure.h"
#include "api/item/item_record.h"
#include "barcodes/pack_amount.h"
#include "style/text_style.h"
#include "style/theme_colours.h"
#include "ui/providers/card_prices.h"

#include <QObject>
#include <QString>
#include <QTimer>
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
    Q_PROPERTY(ItemRecord currentItem READ currentItem NOTIFY currentItemChanged)
    Q_PROPERTY(bool hasItem READ hasItem NOTIFY hasItemChanged)
    Q_PROPERTY(QString searchMessage READ searchMessage NOTIFY searchMessageChanged)
    Q_PROPERTY(QString scannedBarcode READ scannedBarcode NOTIFY scannedBarcodeChanged)
    // How the screen words a lookup without an item, beside the message as it came.
    Q_PROPERTY(Notice notice READ notice NOTIFY noticeChanged)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY noticeTextChanged)
    Q_PROPERTY(QString noticeDetail READ noticeDetail NOTIFY noticeDetailChanged)
    // What the code says of its pack (a weighed-goods label, a GS1 net weight): its weight in
    // kilograms as printed ("0.512"), and what it costs in the money format of the prices
    // (the weight times the item's first price, which is per kilogram, or the printed price).
    // Empty when the code says nothing of the kind, or the price cannot be worked out.
    Q_PROPERTY(QString packWeight READ packWeight NOTIFY packWeightChanged)
    Q_PROPERTY(QString packPrice READ packPrice NOTIFY packPriceChanged)
    // The card's figures as drawn (card_prices.h), in the screen's language; and the widest
    // figure it must find room for. While lookingUp, those of the card before, which is hidden.
    Q_PROPERTY(QList<CardPrice> cardPrices READ cardPrices NOTIFY lookupChanged)
    Q_PROPERTY(QString referenceFigure READ referenceFigure NOTIFY lookupChanged)
    // A code has been submitted and its outcome has not come yet: the card shows that code
    // and nothing of the item before it. serverSlow: it has waited slowLookupMs already.
    Q_PROPERTY(bool lookingUp READ lookingUp NOTIFY lookupChanged)
    Q_PROPERTY(bool serverSlow READ serverSlow NOTIFY lookupChanged)
    // What the last lookup that ended said of the server, for the waiting screen.
    Q_PROPERTY(Service service READ service NOTIFY lookupChanged)

public:
    // The sentence for a lookup without an item. NoNotice: the message itself ("item_not_found"
    // in the current language, an empty one as a blank line). NoInternet: no usable network
    // link. ServerSilent: the server did not answer (network failure, time limit). NotShown:
    // an ill-formed reply, or a refusal without words of its own. ServerMessage: the server's
    // own words (noticeText). SignInAgain: the server no longer takes the device's token.
    enum Notice { NoNotice, NoInternet, ServerSilent, NotShown, ServerMessage, SignInAgain };
    Q_ENUM(Notice)
    // ServiceUp: nothing known against it (also before the first lookup). NoLink: no usable
    // network link. ServerDown: the server did not answer. SignInRequired: it no longer takes
    // the device's token.
    enum Service { ServiceUp, NoLink, ServerDown, SignInRequired };
    Q_ENUM(Service)

    // How long a lookup waits before the card says that the server is slow; the screen
    // matrix shortens it to draw that state.
    static inline int slowLookupMs = 1000;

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
    QString noticeDetail() const;
    QString packWeight() const { return m_packWeight; }
    QString packPrice() const { return m_packPrice; }
    QList<CardPrice> cardPrices() const { return m_cardPrices; }
    QString referenceFigure() const { return m_referenceFigure; }
    bool lookingUp() const { return m_lookingUp; }
    bool serverSlow() const { return m_serverSlow; }
    Service service() const { return m_service; }

    // The code was submitted: drops the item, message and notice of the lookup before, shows
    // the code as being looked up; each field that changed announces itself, then
    // lookupChanged once. slowLookupMs later, with no outcome yet, serverSlow turns true.
    void startLookup(const QString &barcode);
    // Learnt from a lookup that ended; told with its outcome.
    void setService(Service service);

    // Replaces all the lookup fields (and ends the looking up); then each field that changed
    // announces itself, so that a new item re-evaluates only what reads the fields it changed,
    // and lookupChanged says once that a lookup was stored.
    void setLookup(const QString &barcode, const QString &message,
        const std::optional<ItemRecord> &item, Notice notice = NoNotice,
        const QString &noticeText = {}, const QString &noticeDetail = {},
        const std::optional<barcodes::PackAmount> &pack = std::nullopt);

    // The technical reason in words of the kiosk's own, shown in the current language in
    // place of setLookup's noticeDetail; nothing keeps that one. Set after setLookup.
    void setNoticeDetailWords(const std::optional<FailureWords> &words);

    // Family "Inter500", pixel size size x SizeConfig.sp (read now), the weight, textColor.
    // A QML binding does not see what a C++ call reads, so QML uses Inter500Text, which
    // passes SizeConfig.sp to textStyleInter500 and so follows the window's height.
    Q_INVOKABLE TextStyle getTextStyleInter500(qreal size, int fontWeight = 400) const;
    Q_INVOKABLE TextStyle textStyleInter500(qreal size, int fontWeight, qreal sp) const;

signals:
    void lookupChanged();
    void currentItemChanged();
    void hasItemChanged();
    void searchMessageChanged();
    void scannedBarcodeChanged();
    void noticeChanged();
    void noticeTextChanged();
    void noticeDetailChanged();
    void packWeightChanged();
    void packPriceChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The fields that announce themselves each, as they were before a change.
    struct Announced {
        std::optional<ItemRecord> item;
        QString message;
        QString barcode;
        Notice notice;
        QString noticeText;
        QString noticeDetail;
        QString packWeight;
        QString packPrice;
    };
    Announced announced() const;
    // Each field that differs from `before` announces itself, then lookupChanged once.
    void announceChanges(const Announced &before);

    ThemeColours m_theme;
    std::optional<ItemRecord> m_currentItem;
    QString m_searchMessage;
    QString m_scannedBarcode;
    Notice m_notice = NoNotice;
    QString m_noticeText;
    QString m_noticeDetail;
    void updateCardPrices();

    std::optional<FailureWords> m_noticeDetailWords;
    QString m_packWeight;
    QString m_packPrice;
    std::optional<barcodes::PackAmount> m_pack;
    QList<CardPrice> m_cardPrices;
    QString m_referenceFigure;
    bool m_lookingUp = false;
    bool m_serverSlow = false;
    Service m_service = ServiceUp;
    QTimer m_slowTimer;
    bool m_languageWatched = false;
};
