#include "log/log_quote.h"

QString quotedForLog(const QString &text)
{
    constexpr qsizetype maxQuoted = 4096;
    if (text.size() <= maxQuoted)
        return text;
    return text.left(maxQuoted) + QStringLiteral("… [%1 characters in all]").arg(text.size());
}

QString escapedForLog(const QString &text)
{
    QString shown = quotedForLog(text);
    for (QChar &c : shown) {
        if (c.unicode() < 0x20)
            c = QChar(0x2400 + c.unicode());
    }
    return shown;
}
