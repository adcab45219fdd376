#pragma once

#include <QObject>
#include <QString>
#include <nlohmann/json.hpp>

// One price of an item: its label, its amount and its price type. A value type, so that a screen
// reads the prices of an item as they are, without a copy into maps.
struct PriceRecord {
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(double value MEMBER value CONSTANT)
    Q_PROPERTY(qint64 type MEMBER type CONSTANT)

public:
    QString name;
    double value = 0.0;
    // Which of the organisation's price types it is; the branch charges one of them.
    qint64 type = 1;

    // Throws ApiFailure on a member of the wrong type.
    static PriceRecord fromJson(const nlohmann::ordered_json &json);

    friend bool operator==(const PriceRecord &, const PriceRecord &) = default;
};
