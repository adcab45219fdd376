#pragma once

#include "api/item/item_lookup_result.h"

#include <QCoro/QCoroTask>
#include <QString>

// The price lookup request: one GET of the organisation server's priceCheck for a barcode.
class ItemApi
{
public:
    ItemApi() = delete;

    // Completes on the calling (UI) thread; never throws. A refusal with code 50026 gives
    // the message "item_not_found".
    static QCoro::Task<ItemLookupResult> itemByBarcode(QString barcode);

    // The lookup address for a barcode: the base address, "priceCheck?barcode=" and the
    // barcode's UTF-8 bytes percent-encoded except letters, digits, "-", ".", "_" and "~".
    static QString address(const QString &baseUrl, const QString &barcode);
};
