#pragma once

#include "utils/constants/my_themes.h"
#include "utils/constants/text_style.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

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
    // The item of the last lookup as the lookup handed it over, or an invalid QVariant for none.
    Q_PROPERTY(QVariant currentItem READ currentItem NOTIFY changed)
    Q_PROPERTY(QString searchMessage READ searchMessage NOTIFY changed)
    Q_PROPERTY(QString scannedBarcode READ scannedBarcode NOTIFY changed)

public:
    // Takes the theme from SavedData.isDarkMode as it is now. Not default-constructible, so
    // that QML uses create() and shares instance() instead of making its own.
    explicit AppearanceProvider(QObject *parent);

    static AppearanceProvider *instance();
    static AppearanceProvider *create(QQmlEngine *, QJSEngine *);

    MyThemeModel themeModel() const { return m_themeModel; }
    QVariant currentItem() const { return m_currentItem; }
    QString searchMessage() const { return m_searchMessage; }
    QString scannedBarcode() const { return m_scannedBarcode; }

    // Replaces all three lookup fields, then notifies once.
    Q_INVOKABLE void setItemModel(
        const QString &barcode, const QString &message, const QVariant &item);

    // Family "Inter500", pixel size size x SizeConfig.sp (read now), the weight, textColor.
    // A QML binding does not see what a C++ call reads, so QML uses Inter500Text, which
    // passes SizeConfig.sp to textStyleInter500 and so follows the window's height.
    Q_INVOKABLE TextStyle getTextStyleInter500(qreal size, int fontWeight = 400) const;
    Q_INVOKABLE TextStyle textStyleInter500(qreal size, int fontWeight, qreal sp) const;

signals:
    void changed();

private:
    MyThemeModel m_themeModel;
    QVariant m_currentItem;
    QString m_searchMessage;
    QString m_scannedBarcode;
};
