#include "admin_command.h"
#include "admin_settings.h"
#include "providers/check_screen_state.h"
#include "repositories/item/item_repository.h"
#include "utils/blocking_wait.h"
#include "utils/money_format.h"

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

Json resultJson(const ItemRepository::ScanOutcome &outcome)
{
    const ItemLookupResult &result = outcome.result;
    Json item = nullptr;
    if (result.item) {
        Json prices = Json::array();
        for (const PriceRecord &price : result.item->prices)
            prices.push_back(priceJson(price));
        item = Json { { "name", result.item->name.toStdString() },
            { "sku", result.item->sku.toStdString() }, { "prices", std::move(prices) } };
    }
    Json shown { { "code", outcome.code.toStdString() }, { "message", result.message.toStdString() },
        { "item", std::move(item) } };
    if (outcome.pack) {
        const CheckScreenState::PackTexts pack
            = CheckScreenState::packTexts(outcome.pack, result.item);
        Json packJson = Json::object();
        if (!pack.weight.isEmpty())
            packJson["weight"] = pack.weight.toStdString();
        if (!pack.price.isEmpty())
            packJson["price"] = pack.price.toStdString();
        shown["pack"] = std::move(packJson);
    }
    return shown;
}

// No scanner sends a code this long; the request's address would only grow with it.
constexpr qsizetype maxCodeChars = 256;

// Looks a barcode up as the price check screen does, with the saved settings, and prints
// the result as one JSON line. Exits with 0 when an item was found, 1 otherwise.
int run(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.size() != 1 || args[0].isEmpty() || args[0].size() > maxCodeChars) {
        if (args.size() == 1)
            err << "BARCODE is from 1 to " << maxCodeChars << " characters.\n";
        err << "usage: price-checker-admin lookup BARCODE\n";
        return exitUsage;
    }
    if (!openSettings(err))
        return 3;
    if (!requireSignIn(err)) {
        closeSettings();
        return exitNotSignedIn;
    }
    const ItemRepository::ScanOutcome outcome = waitForTask(ItemRepository().lookUpScan(args[0]));
    closeSettings();
    out << QString::fromStdString(resultJson(outcome).dump()) << "\n";
    return outcome.result.item ? 0 : 1;
}

const AdminCommand command("lookup",
    "lookup BARCODE        look a barcode up with the saved settings", run,
    "Asks for the code as the price check screen does for a scan, with the saved settings:\n"
    "the in-store label layouts, a GS1 code's GTIN, and a UPC-A or 0-led EAN-13 not found asked\n"
    "for once more in its other form. Prints one JSON line: {\"code\": the code asked for,\n"
    "\"message\": .., \"item\": null or {\"name\", \"sku\", \"prices\"}}, each price with the\n"
    "text the screen shows, and \"pack\": {\"weight\", \"price\"} for a label that carries its\n"
    "pack's weight or price. The request's log lines go to standard error.\n"
    "Exit codes: 0 an item was found; 1 no item (the message says why); 3 the settings cannot\n"
    "be opened; 5 the device is not signed in; 64 wrong arguments (an empty code too).\n");
} // namespace
