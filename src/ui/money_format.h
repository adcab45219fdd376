#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Amount texts of the prices list.
class MoneyFormat
{
public:
    MoneyFormat() = delete;

    // "#,###.##" with en_US symbols whatever the locale: grouping by three with ",", at most
    // two fraction digits rounded half away from zero from the exact stored binary value
    // (so 2.675 gives "2.67"), trailing fraction zeros dropped, "-" for every negative value
    // including -0, "NaN" and "∞".
    static QString moneyFormat(double value);
};

// QML face of MoneyFormat, under the same name.
class MoneyFormatQml : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(MoneyFormat)
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE QString moneyFormat(double value) const { return MoneyFormat::moneyFormat(value); }
};
