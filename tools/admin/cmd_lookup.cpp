#include "admin_command.h"
#include "admin_settings.h"
#include "api/item/item_repository.h"
#include "tasks/blocking_wait.h"
#include "ui/money_format.h"

#include <QTextStream>
#include <nlohmann/json.hpp>

namespace
{
using Json = nlohmann::ordered_json;

// One price as the command prints it, with the text a customer sees on the screen.
Json priceJson(const PriceRecord &price)
{
    return Json { { "name", price.name.toStdString() }, { "value", price.value },
        { "text", MoneyFormat::moneyFormat(price.value).toStdString() } };
}

Json resultJson(const ItemLookupResult &result)
{
    Json item = nullptr;
    if (result.item) {
        Json prices = Json::array();
        for (const PriceRecord &price : result.item->prices)
            prices.push_back(priceJson(price));
        item = Json { { "name", result.item->name.toStdString() },
            { "sku", result.item->sku.toStdString() }, { "prices", std::move(prices) } };
    }
    return Json { { "message", result.message.toStdString() }, { "item", std::move(item) } };
}

// Looks a barcode up as the price check screen does, with the saved settings, and prints
// the result as one JSON line. Exits with 0 when an item was found, 1 otherwise.
int run(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.size() != 1) {
        err << "usage: price-checker-admin lookup BARCODE\n";
        return exitUsage;
    }
    if (!openSettings(err))
        return 3;
    const ItemLookupResult result = waitForTask(ItemRepository().scanBarcode(args[0]));
    closeSettings();
    out << QString::fromStdString(resultJson(result).dump()) << "\n";
    return result.item ? 0 : 1;
}

const AdminCommand command("lookup",
    "lookup BARCODE        look a barcode up with the saved settings", run,
    "Sends the price lookup the price check screen sends, with the saved settings, and prints\n"
    "one JSON line: {\"message\": .., \"item\": null or {\"name\", \"sku\", \"prices\"}}, each\n"
    "price with the text the screen shows. The request's log lines go to standard error.\n"
    "Exit codes: 0 an item was found; 1 no item (the message says why); 3 the settings cannot\n"
    "be opened; 64 wrong arguments.\n");
} // namespace
