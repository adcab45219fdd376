#pragma once

#include <QHash>
#include <QString>
#include <nlohmann/json.hpp>

// The demo organisation's branches and items, read from a CSV file whose columns are: kind
// ("branch" or "item"), id, code (INN of a branch, EAN-13 of an item), sku, name, address,
// type (price type of a branch, unit type of an item), retail, wholesale, card_price.
struct Catalogue {
    nlohmann::ordered_json branches = nlohmann::ordered_json::array(); // as the server lists them
    QHash<QString, nlohmann::ordered_json> items; // item object by barcode

    // Throws std::runtime_error naming the line of the first malformed row.
    static Catalogue load(const QString &path);
};

// Splits CSV text into rows of fields (quoted fields, doubled quotes, commas and line breaks
// inside quotes).
QList<QStringList> parseCsv(const QString &text);
