#include "repositories/item/repository/item_repository.h"

#include "repositories/item/api/item_api.h"

QCoro::Task<ItemLookupResult> ItemRepository::scanBarcode(QString barcode)
{
    ItemLookupResult result = co_await ItemApi::itemByBarcode(std::move(barcode));
    co_return ItemLookupResult { std::move(result.message), std::move(result.item) };
}
