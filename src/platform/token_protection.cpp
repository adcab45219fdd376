#include "platform/token_protection.h"

#include "platform/debug_log.h"

#include <exception>

QString protectToken(const QString &token)
{
    const QByteArray sealed = sealForCurrentUser(token.toUtf8());
    return QLatin1String(kProtectedTokenPrefix)
        + QString::fromLatin1(sealed.toBase64(QByteArray::Base64UrlEncoding));
}

QString unprotectToken(const QString &stored)
{
    const QLatin1String prefix(kProtectedTokenPrefix);
    if (!stored.startsWith(prefix))
        return stored;
    const auto decoded = QByteArray::fromBase64Encoding(stored.mid(prefix.size()).toLatin1(),
        QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    std::optional<QByteArray> plain;
    if (decoded) {
        try {
            plain = unsealForCurrentUser(decoded.decoded);
        } catch (const std::exception &) {
            plain.reset();
        }
    }
    if (!plain) {
        debugLog(QStringLiteral("The saved access token cannot be unsealed; sign-in is needed."));
        return {};
    }
    return QString::fromUtf8(*plain);
}
