#pragma once

#include "api/item/item_lookup_result.h"
#include "barcodes/pack_amount.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

// What the price check screen calls for each scan; nothing cached between scans.
class ItemRepository
{
public:
    // One request for the barcode as given. Completes on the calling (UI) thread; never throws.
    QCoro::Task<ItemLookupResult> scanBarcode(QString barcode);

    // The outcome of a scan and the code whose answer it is.
    struct ScanOutcome {
        QString code;
        ItemLookupResult result;
        // The weight or the price of this pack, when the code carries one (scanLookup).
        std::optional<barcodes::PackAmount> pack;
    };

    // A scan as the scanner typed it: asked for by its lookup code (the GTIN of a GS1 code,
    // an in-store label of SavedData::inStoreLabels in the form its layout names; see
    // scanLookup), and when the server does not know a UPC-A or a 0-led EAN-13, asked once
    // more in the other form. At most two requests; the second answer is the outcome.
    QCoro::Task<ScanOutcome> lookUpScan(QString scanned);
};
