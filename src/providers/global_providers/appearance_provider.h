#pragma once

#include "repositories/item/model/item_model.h"
#include "utils/constants/my_themes.h"
#include "utils/constants/text_style.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

class QQmlEngine;
class QJSEngine;

// Look and last lookup of the price check screen: the colour theme, fixed at creation from the
// saved dark-mode flag, and the item, message and code of the lookup that completed last.
// One process-wide holder (instance()), which QML sees as the singleton AppearanceProvider.
class AppearanceProvider : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(MyThemeModel themeModel READ themeModel CONSTANT)
    // The item of the last lookup; an empty item while hasItem is false.
    Q_PROPERTY(ItemModel currentItem READ currentItem NOTIFY lookupChanged)
    Q_PROPERTY(bool hasItem READ hasItem NOTIFY lookupChanged)
    Q_PROPERTY(QString searchMessage READ searchMessage NOTIFY lookupChanged)
    Q_PROPERTY(QString scannedBarcode READ scannedBarcode NOTIFY lookupChanged)

public:
    // Takes the theme from SavedData.isDarkMode as it is now. Not default-constructible, so
    // that QML uses create() and shares instance() instead of making its own.
    explicit AppearanceProvider(QObject *parent);

    static AppearanceProvider *instance();
    static AppearanceProvider *create(QQmlEngine *, QJSEngine *);

    MyThemeModel themeModel() const { return m_themeModel; }
    ItemModel currentItem() const { return m_currentItem.value_or(ItemModel {}); }
    bool hasItem() const { return m_currentItem.has_value(); }
    QString searchMessage() const { return m_searchMessage; }
    QString scannedBarcode() const { return m_scannedBarcode; }

    // Replaces all three lookup fields, then notifies once.
    void setItemModel(
        const QString &barcode, const QString &message, const std::optional<ItemModel> &item);

    // Family "Inter500", pixel size size x SizeConfig.sp (read now), the weight, textColor.
    // A QML binding does not see what a C++ call reads, so QML uses Inter500Text, which
    // passes SizeConfig.sp to textStyleInter500 and so follows the window's height.
    Q_INVOKABLE TextStyle getTextStyleInter500(qreal size, int fontWeight = 400) const;
    Q_INVOKABLE TextStyle textStyleInter500(qreal size, int fontWeight, qreal sp) const;

signals:
    void lookupChanged();

private:
    MyThemeModel m_themeModel;
    std::optional<ItemModel> m_currentItem;
    QString m_searchMessage;
    QString m_scannedBarcode;
};
