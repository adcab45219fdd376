#pragma once

#include <QString>

// Outside text (a reply, a scanned code) as a log line quotes it: the first few KiB, and how
// long it was in all.
QString quotedForLog(const QString &text);

// The same, with every control character shown as its picture (U+2400 + code, "␊" for a line
// feed), so that the text stays on its one line and cannot pass for lines of its own: a
// scanned code (the group separator of GS1 codes shows where it was), a handed-over argument.
QString escapedForLog(const QString &text);
