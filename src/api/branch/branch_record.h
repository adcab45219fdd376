#pragma once

#include <QObject>
#include <QString>
#include <nlohmann/json.hpp>

// One branch (shop) of the organisation, as offered on the branch page. A value type, so that
// the branch dropdown reads the list as it is and a renamed field fails the QML lint.
struct BranchRecord {
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(qint64 priceType MEMBER priceType CONSTANT)

public:
    qint64 id = 0;
    QString name;
    qint64 priceType = 1;

    bool operator==(const BranchRecord &) const = default;

    // Throws ApiFailure on a member of the wrong type; "comment", "address" and "inn" are
    // not kept but must be strings when present.
    static BranchRecord fromJson(const nlohmann::ordered_json &json);
};
