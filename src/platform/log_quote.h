#pragma once

#include <QString>

// Outside text (a reply, a scanned code) as a log line quotes it: the first few KiB, and how
// long it was in all.
QString quotedForLog(const QString &text);
