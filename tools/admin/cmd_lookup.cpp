#include "admin_command.h"
#include "admin_live.h"
#include "admin_settings.h"
#include "api/item/item_repository.h"
#include "live_admin/live_admin_message.h"
#include "live_admin/lookup_answer.h"
#include "tasks/blocking_wait.h"

#include <QTextStream>
#include <nlohmann/json.hpp>

namespace
{
using live_admin::maxCodeChars;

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
    if (const std::optional<int> code = runInKiosk(QStringLiteral("lookup"), args))
        return *code;
    if (!openSettings(err))
        return 3;
    if (!requireSignIn(err)) {
        closeSettings();
        return exitNotSignedIn;
    }
    const ItemRepository::ScanOutcome outcome = waitForTask(ItemRepository().lookUpScan(args[0]));
    closeSettings();
    out << QString::fromStdString(lookupAnswer(outcome, std::nullopt).dump()) << "\n";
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
