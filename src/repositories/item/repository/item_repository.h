#pragma once

#include "repositories/item/model/item_lookup_result.h"

#include <QCoro/QCoroTask>
#include <QString>

// What the price check screen calls for each scan; one request per scan, nothing cached.
class ItemRepository
{
public:
    // Completes on the calling (UI) thread; never throws.
    QCoro::Task<ItemLookupResult> scanBarcode(QString barcode);
};
