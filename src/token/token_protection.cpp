#include "token/token_protection.h"

#include "log/debug_log.h"
#include "token/token_seal.h"

#include <QStandardPaths>
#include <exception>
#include <optional>

namespace
{
// Where the POSIX half keeps its key: beside this application's configuration, apart from
// the settings folder.
std::string keyFolder()
{
#ifdef Q_OS_WIN
    return {};
#else
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation).toStdString();
#endif
}
} // namespace

QString protectToken(const QString &token)
{
    const QByteArray plain = token.toUtf8();
    const std::string sealed
        = sealForCurrentUser(std::string_view(plain.constData(), plain.size()), keyFolder());
    return QLatin1String(protectedTokenPrefix)
        + QString::fromLatin1(
            QByteArray::fromStdString(sealed).toBase64(QByteArray::Base64UrlEncoding));
}

QString unprotectToken(const QString &stored)
{
    const QLatin1String prefix(protectedTokenPrefix);
    if (!stored.startsWith(prefix))
        return stored;
    const auto decoded = QByteArray::fromBase64Encoding(stored.mid(prefix.size()).toLatin1(),
        QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    std::optional<std::string> plain;
    if (decoded) {
        try {
            plain = unsealForCurrentUser(
                std::string_view(decoded.decoded.constData(), decoded.decoded.size()), keyFolder());
        } catch (const std::exception &) {
            plain.reset();
        }
    }
    if (!plain) {
        debugLog(QStringLiteral("The saved access token cannot be unsealed; sign-in is needed."));
        return {};
    }
    return QString::fromStdString(*plain);
}

void removeLeftoverTokenKeyCopies()
{
    const std::string folder = keyFolder();
    if (!folder.empty())
        removeLeftoverKeyCopies(folder);
}
