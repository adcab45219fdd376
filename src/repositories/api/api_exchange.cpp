#include "repositories/api/api_exchange.h"

#include "repositories/api/api_failure.h"
#include "repositories/api/reply_text.h"

#include <QCoro/QCoroNetworkReply>
#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace
{
constexpr int maxRedirects = 5;

QUrl parseAddress(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        throw ApiFailure(QStringLiteral("the address \"%1\" does not parse").arg(address));
    if (url.isRelative() || (url.scheme() != u"http" && url.scheme() != u"https")
        || url.host().isEmpty()) {
        throw ApiFailure(
            QStringLiteral("the address \"%1\" is not an absolute HTTP address").arg(address));
    }
    return url;
}

bool isHeader(const QString &name, QLatin1StringView wanted)
{
    return name.compare(wanted, Qt::CaseInsensitive) == 0;
}

// A body is sent as UTF-8, so a Content-Type that names no character set says so.
void markUtf8Body(ApiHeaders &headers)
{
    for (auto &[name, value] : headers) {
        if (isHeader(name, QLatin1StringView("Content-Type"))
            && !value.contains(QLatin1StringView("charset"), Qt::CaseInsensitive)) {
            value += QStringLiteral("; charset=utf-8");
        }
    }
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && a.port(a.scheme() == u"https" ? 443 : 80) == b.port(b.scheme() == u"https" ? 443 : 80);
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Failures of the exchange itself, as opposed to an HTTP status the server chose to send.
bool isTransportError(QNetworkReply::NetworkError error)
{
    return error != QNetworkReply::NoError
        && (error < QNetworkReply::ContentAccessDenied
            || error == QNetworkReply::ProtocolUnknownError
            || error == QNetworkReply::ProtocolFailure);
}
} // namespace

QString timeLimitText(std::chrono::milliseconds limit)
{
    if (limit.count() % 1000 == 0)
        return QStringLiteral("%1 s").arg(limit.count() / 1000);
    return QStringLiteral("%1 ms").arg(limit.count());
}

QCoro::Task<ApiReply> sendApiRequest(QString address, ApiHeaders headers,
    std::chrono::milliseconds timeLimit, std::optional<QByteArray> postBody)
{
    QUrl url = parseAddress(address);
    const QDeadlineTimer deadline(timeLimit);
    const ApiHeaders getHeaders = headers;
    if (postBody)
        markUtf8Body(headers);
    bool sendAuthorization = true;

    QNetworkAccessManager manager;
    for (int redirects = 0;; ++redirects) {
        QNetworkRequest request(url);
        request.setAttribute(
            QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        for (const auto &[name, value] : headers) {
            if (!sendAuthorization && isHeader(name, QLatin1StringView("Authorization")))
                continue;
            // A null value would remove the header; an empty one is still sent.
            QByteArray bytes = value.toUtf8();
            if (bytes.isNull())
                bytes = QByteArray("");
            request.setRawHeader(name.toUtf8(), bytes);
        }
        std::unique_ptr<QNetworkReply> reply(
            postBody ? manager.post(request, *postBody) : manager.get(request));
        // One deadline for the whole exchange, so a chain of slow redirects cannot stretch it.
        bool timedOut = false;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, reply.get(), [&timedOut, &reply] {
            timedOut = true;
            reply->abort();
        });
        timer.start(std::max<qint64>(deadline.remainingTime(), 0));
        co_await reply.get();
        timer.stop();
        if (timedOut)
            throw ApiFailure(QStringLiteral("no reply within %1").arg(timeLimitText(timeLimit)));

        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (isTransportError(reply->error()) || !status.isValid())
            throw ApiFailure(reply->errorString());

        if (isRedirect(status.toInt()) && reply->hasRawHeader("Location")) {
            if (redirects == maxRedirects)
                throw ApiFailure(QStringLiteral("more than %1 redirects").arg(maxRedirects));
            const QUrl target = url.resolved(QUrl::fromEncoded(reply->rawHeader("Location")));
            if (!target.isValid() || (target.scheme() != u"http" && target.scheme() != u"https")
                || target.host().isEmpty()) {
                throw ApiFailure(QStringLiteral("redirect to an address that is not HTTP: \"%1\"")
                                     .arg(QString::fromLatin1(reply->rawHeader("Location"))));
            }
            // Credentials stay with the origin they were meant for.
            if (!sameOrigin(url, target))
                sendAuthorization = false;
            const int code = status.toInt();
            if (code == 303 || ((code == 301 || code == 302) && postBody)) {
                // The POST becomes a GET without a body, as browsers do.
                postBody.reset();
                headers = getHeaders;
            }
            url = target;
            continue;
        }

        ApiReply result;
        result.body = reply->readAll();
        if (reply->hasRawHeader("Content-Type"))
            result.contentType = reply->rawHeader("Content-Type");
        co_return result;
    }
}

nlohmann::ordered_json readApiReply(const ApiReply &reply)
{
    if (const auto bad = firstInvalidUtf8(reply.body))
        throw ApiFailure(QStringLiteral("the reply is not valid UTF-8 (byte %1)").arg(*bad));
    try {
        return nlohmann::ordered_json::parse(reply.body.cbegin(), reply.body.cend());
    } catch (const nlohmann::ordered_json::parse_error &e) {
        throw ApiFailure(
            QStringLiteral("the reply is not JSON: %1").arg(QString::fromUtf8(e.what())));
    }
}
