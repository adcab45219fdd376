#pragma once

#include <QObject>
#include <QString>
#include <nlohmann/json.hpp>

// One price of an item: its label and its amount. A value type, so that a screen reads the
// prices of an item as they are, without a copy into maps.
struct PriceRecord {
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(double value MEMBER value CONSTANT)

public:
    QString name;
    double value = 0.0;

    // Throws ApiFailure on a member of the wrong type.
    static PriceRecord fromJson(const nlohmann::ordered_json &json);
};
