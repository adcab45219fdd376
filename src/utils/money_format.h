#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Amount texts of the prices list.
class MyTimeStringHelper
{
public:
    MyTimeStringHelper() = delete;

    // "#,###.##" with en_US symbols whatever the locale: grouping by three with ",", at most
    // two fraction digits rounded half away from zero from the exact stored binary value
    // (so 2.675 gives "2.67"), trailing fraction zeros dropped, "-" for every negative value
    // including -0, "NaN" and "∞".
    static QString moneyFormat(double value);
};

// QML face of MyTimeStringHelper, under the same name.
class MyTimeStringHelperQml : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(MyTimeStringHelper)
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE QString moneyFormat(double value) const
    {
        return MyTimeStringHelper::moneyFormat(value);
    }
};
