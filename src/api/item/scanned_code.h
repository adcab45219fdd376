#pragma once

#include "barcodes/in_store_label.h"
#include "barcodes/pack_amount.h"

#include <QString>
#include <optional>
#include <vector>

// What a scan is looked up by. Plain functions over the scanned text, without the network.

// A symbology identifier in front of a code ("]E0", "]C0", "]d2" ...: the published list,
// barcodes/symbology_identifier.h) is dropped. A GS1 element string that starts with the GTIN
// (application identifier 01 and 14 digits with a right check digit) is looked up by that
// GTIN: the data matrix of a marking code ("01" GTIN "21" serial, GS, "93" crypto tail ...), a
// GS1-128 label, a GS1 DataBar, with a leading GS, or written out as "(01)...(21)...". A
// GTIN-14 that starts with 0 is an EAN-13, UPC-A or EAN-8 padded to 14 digits; it is asked for
// as its 13 digits, the form shops' catalogues hold. Everything else, and a text that only
// looks like such a code (a wrong check digit, too few digits), is asked for as it was scanned
// (without its identifier).
QString lookupCode(const QString &scanned);

// The code to ask for and what the code says of its pack: the net weight a GS1 code carries
// (AI 310x), or what an in-store label of one of `labels` holds (its weight or its price; it
// is asked for in the form its layout names). A label with a wrong check digit or a prefix
// without a layout is asked for as scanned, like any code.
struct ScanLookup {
    QString code;
    std::optional<barcodes::PackAmount> pack;
};
ScanLookup scanLookup(const QString &scanned, const std::vector<barcodes::LabelLayout> &labels);

// The same item's code in the other form, to ask for once more when the server does not know
// the first: a 12-digit UPC-A as its EAN-13 (a 0 in front), and an EAN-13 that starts with 0
// as its UPC-A. Nothing for other codes, or when the check digit is wrong.
std::optional<QString> upcEanAlternative(const QString &code);
