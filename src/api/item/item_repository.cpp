#include "api/item/item_repository.h"

#include "api/item/item_api.h"
#include "api/item/scanned_code.h"
#include "settings/settings_store.h"

QCoro::Task<ItemLookupResult> ItemRepository::scanBarcode(QString barcode)
{
    co_return co_await ItemApi::itemByBarcode(std::move(barcode));
}

QCoro::Task<ItemRepository::ScanOutcome> ItemRepository::lookUpScan(QString scanned)
{
    ScanLookup lookup = scanLookup(scanned, SavedData::inStoreLabels);
    QString code = std::move(lookup.code);
    ItemLookupResult result = co_await scanBarcode(code);
    // Only a clear "not found": after a refusal or a failure the other form would fare no
    // better, and the customer would wait twice as long for the same message.
    if (result.outcome == LookupOutcome::NotFound) {
        if (std::optional<QString> other = upcEanAlternative(code)) {
            code = std::move(*other);
            result = co_await scanBarcode(code);
        }
    }
    co_return ScanOutcome { std::move(code), std::move(result), lookup.pack };
}
