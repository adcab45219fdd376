#include "platform/log_quote.h"

QString quotedForLog(const QString &text)
{
    constexpr qsizetype maxQuoted = 4096;
    if (text.size() <= maxQuoted)
        return text;
    return text.left(maxQuoted) + QStringLiteral("… [%1 characters in all]").arg(text.size());
}
