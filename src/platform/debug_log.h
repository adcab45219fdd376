#pragma once

#include <QString>

// Writes one plain line to the platform's debug log: standard error here, the debugger
// output on Windows. No prefix and no category, so the texts appear exactly as written.
// Tests capture the lines with a Qt message handler.
void debugLog(const QString &line);
