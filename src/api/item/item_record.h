#pragma once

#include "api/item/price_record.h"

#include <QList>
#include <QObject>
#include <QString>
#include <nlohmann/json.hpp>

// An item as the price lookup returns it: name, stock-keeping code and its prices in reply
// order. A value type: the price check screen reads it, prices included, as it is.
struct ItemRecord {
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString sku MEMBER sku CONSTANT)
    Q_PROPERTY(QList<PriceRecord> prices MEMBER prices CONSTANT)

public:
    QString name;
    QString sku;
    QList<PriceRecord> prices;
    // The code of the unit its prices are for (the organisation's own numbering).
    qint64 unitType = 1;

    // Converts "prices" first (all or nothing), then the other members. Throws ApiFailure on a
    // missing or null "prices" or a member of the wrong type.
    static ItemRecord fromJson(const nlohmann::ordered_json &json);

    friend bool operator==(const ItemRecord &, const ItemRecord &) = default;
};
