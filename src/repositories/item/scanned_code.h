#pragma once

#include <QString>
#include <optional>

// What a scan is looked up by. Plain functions over the scanned text, without the network.

// The code to ask the server for. A GS1 element string that starts with the GTIN (application
// identifier 01 and 14 digits with a right check digit) is looked up by that GTIN: the data
// matrix of a marking code ("01" GTIN "21" serial, GS, "93" crypto tail ...), a GS1-128 label,
// and the same with a symbology identifier in front (]C1, ]d2, ]Q3, ]e0, ]J1), with a leading
// GS, or written out as "(01)...(21)...". A GTIN-14 that starts with 0 is an EAN-13, UPC-A
// or EAN-8 padded to 14 digits; it is asked for as its 13 digits, the form shops' catalogues
// hold. Everything else, and a text that only looks like such a code (a wrong check digit,
// too few digits), is asked for as it was scanned.
QString lookupCode(const QString &scanned);

// The same item's code in the other form, to ask for once more when the server does not know
// the first: a 12-digit UPC-A as its EAN-13 (a 0 in front), and an EAN-13 that starts with 0
// as its UPC-A. Nothing for other codes, or when the check digit is wrong.
std::optional<QString> upcEanAlternative(const QString &code);

// Whether the last digit of a GTIN (8, 12, 13 or 14 digits) is its check digit.
bool gtinCheckDigitIsRight(QStringView digits);
