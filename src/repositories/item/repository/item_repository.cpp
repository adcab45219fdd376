#include "repositories/item/repository/item_repository.h"

#include "repositories/item/api/item_api.h"

QCoro::Task<ItemLookupResult> ItemRepository::scanBarcode(QString barcode)
{
    co_return co_await ItemApi::itemByBarcode(std::move(barcode));
}
