#include "api/api_exchange.h"

#include "api/api_failure.h"
#include "api/reply_text.h"

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroTimer>
#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScopeGuard>
#include <QThreadStorage>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <memory>

namespace
{
constexpr int maxRedirects = 5;
constexpr qint64 maxReplyBodyBytes = 8 * 1024 * 1024;
constexpr qint64 readBufferSize = 1024 * 1024;
// Real servers send a few dozen header fields; a flood of them is a broken or hostile one.
constexpr qsizetype maxReplyHeaderFields = 100;
constexpr qsizetype maxReplyHeaderBytes = 64 * 1024;

ApiFailure bodyTooLarge()
{
    return ApiFailure(
        FailureWords { QT_TRANSLATE_NOOP("ApiFailure", "the reply body is larger than %1 MiB"),
            { QString::number(maxReplyBodyBytes / (1024 * 1024)) } });
}

// Why the exchange was cut short by this side.
enum class Abort { None, TimedOut, TooLarge, TooManyHeaders };

qsizetype headerBytes(const QNetworkReply &reply)
{
    qsizetype total = 0;
    for (const auto &[name, value] : reply.rawHeaderPairs())
        total += name.size() + value.size();
    return total;
}

QUrl parseAddress(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        throw ApiFailure(FailureWords {
            QT_TRANSLATE_NOOP("ApiFailure", "the address \"%1\" does not parse"), { address } });
    if (url.isRelative() || (url.scheme() != u"http" && url.scheme() != u"https")
        || url.host().isEmpty()) {
        throw ApiFailure(FailureWords {
            QT_TRANSLATE_NOOP("ApiFailure", "the address \"%1\" is not an absolute HTTP address"),
            { address } });
    }
    return url;
}

// Appends what has arrived, up to one byte past the body limit. Asking for no more than is
// waiting matters: a read of the full limit allocates that much for a reply of a few hundred
// bytes, and the body would keep the whole buffer.
void readArrived(QNetworkReply &reply, QByteArray &body)
{
    body += reply.read(std::min(reply.bytesAvailable(), maxReplyBodyBytes + 1 - body.size()));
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

// Takes no cookie from any reply, so that nothing one answer set rides along on a later
// request, as with a client per request.
class NoCookieJar : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

// One client per thread, so that its connections stay open from one request to the next and a
// run of scans pays for the TCP and TLS handshakes once. Every limit stays with the request.
// Each request holds the client it started on until it ends, so a client that is set aside
// lives on for the requests still under way on it. The main thread's client goes with the
// application object.
struct ThreadClient {
    std::shared_ptr<QNetworkAccessManager> manager;
};

QThreadStorage<ThreadClient> &threadClients()
{
    static QThreadStorage<ThreadClient> clients;
    return clients;
}

std::shared_ptr<QNetworkAccessManager> threadManager()
{
    ThreadClient &client = threadClients().localData();
    if (!client.manager) {
        client.manager = std::make_shared<QNetworkAccessManager>();
        client.manager->setCookieJar(new NoCookieJar(client.manager.get()));
    }
    return client.manager;
}

// After a failed exchange the next request starts on a new client, so that no connection the
// failure may have left behind is used again: one that broke mid-reply, or a TLS session set
// up under trust settings that have changed since. Requests still under way on the old client
// go on there undisturbed; clearing its connections would end them too.
void setAsideAfterFailure(const std::shared_ptr<QNetworkAccessManager> &manager)
{
    ThreadClient &client = threadClients().localData();
    if (client.manager == manager)
        client.manager.reset();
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

namespace
{
// The time limit as timeLimitText words it: whole seconds, else milliseconds.
FailureWords noReplyWithin(std::chrono::milliseconds limit)
{
    if (limit.count() % 1000 == 0) {
        return { QT_TRANSLATE_NOOP("ApiFailure", "no reply within %1 s"),
            { QString::number(limit.count() / 1000) } };
    }
    return { QT_TRANSLATE_NOOP("ApiFailure", "no reply within %1 ms"),
        { QString::number(limit.count()) } };
}
} // namespace

QCoro::Task<ApiReply> sendApiRequest(QString address, ApiHeaders headers,
    std::chrono::milliseconds timeLimit, std::optional<QByteArray> postBody)
{
    QUrl url = parseAddress(address);
    const QDeadlineTimer deadline(timeLimit);
    const ApiHeaders getHeaders = headers;
    if (postBody)
        markUtf8Body(headers);
    bool sendAuthorization = true;

    const std::shared_ptr<QNetworkAccessManager> manager = threadManager();
    bool succeeded = false;
    const auto afterFailure = qScopeGuard([&manager, &succeeded] {
        if (!succeeded)
            setAsideAfterFailure(manager);
    });
    for (int redirects = 0;; ++redirects) {
        QNetworkRequest request(url);
        request.setAttribute(
            QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        // Credentials the client keeps from an earlier answer are never sent on their own; an
        // address's own user information still answers a challenge to it.
        request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute,
            url.userInfo().isEmpty() ? QNetworkRequest::Manual : QNetworkRequest::Automatic);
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
            postBody ? manager->post(request, *postBody) : manager->get(request));
        // The network layer pauses reading once this much waits unread, so memory stays
        // bounded by the body limit however fast the server sends.
        reply->setReadBufferSize(readBufferSize);
        QByteArray body;
        Abort abort = Abort::None;
        const auto stop = [&abort, &reply](Abort why) {
            if (abort == Abort::None) {
                abort = why;
                reply->abort();
            }
        };
        // The header fields may come with the first signal of the reply or with a later one,
        // so every one of them looks again.
        const auto readHead = [&] {
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid() && length.toLongLong() > maxReplyBodyBytes)
                stop(Abort::TooLarge);
            else if (reply->rawHeaderPairs().size() > maxReplyHeaderFields
                || headerBytes(*reply) > maxReplyHeaderBytes)
                stop(Abort::TooManyHeaders);
        };
        QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, reply.get(), readHead);
        QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [&] {
            readHead();
            if (abort != Abort::None)
                return;
            readArrived(*reply, body);
            if (body.size() > maxReplyBodyBytes)
                stop(Abort::TooLarge);
        });
        // One deadline for the whole exchange, so a chain of slow redirects cannot stretch it.
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, reply.get(), [&] { stop(Abort::TimedOut); });
        timer.start(std::max<qint64>(deadline.remainingTime(), 0));
        co_await reply.get();
        // This side's abort() announces the end from inside itself and goes on using the
        // reply afterwards, so the reply (and the timer that may have called abort()) must
        // outlive that call: go on from the event loop, never from within it.
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        timer.stop();
        // The network layer drops every header field of a reply that has too many of them;
        // a reply without any is refused for the same reason.
        if (abort == Abort::None && reply->rawHeaderPairs().isEmpty()
            && reply->error() == QNetworkReply::NoError)
            abort = Abort::TooManyHeaders;
        if (abort == Abort::None)
            readHead();
        if (abort == Abort::TimedOut)
            throw ApiFailure(noReplyWithin(timeLimit), ApiFailure::Kind::TimedOut);
        if (abort == Abort::TooLarge)
            throw bodyTooLarge();
        if (abort == Abort::TooManyHeaders) {
            throw ApiFailure(FailureWords { QT_TRANSLATE_NOOP("ApiFailure",
                                                "the reply has no header fields, or more than %1 "
                                                "or %2 KiB of them"),
                { QString::number(maxReplyHeaderFields),
                    QString::number(maxReplyHeaderBytes / 1024) } });
        }

        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (isTransportError(reply->error()) || !status.isValid())
            throw ApiFailure(reply->errorString(), ApiFailure::Kind::Network);

        if (isRedirect(status.toInt()) && reply->hasRawHeader("Location")) {
            if (redirects == maxRedirects)
                throw ApiFailure(
                    FailureWords { QT_TRANSLATE_NOOP("ApiFailure", "more than %1 redirects"),
                        { QString::number(maxRedirects) } });
            const QUrl target = url.resolved(QUrl::fromEncoded(reply->rawHeader("Location")));
            const QString location = QString::fromLatin1(reply->rawHeader("Location"));
            if (!target.isValid() || (target.scheme() != u"http" && target.scheme() != u"https")
                || target.host().isEmpty()) {
                throw ApiFailure(
                    FailureWords { QT_TRANSLATE_NOOP("ApiFailure",
                                       "redirect to an address that is not HTTP: \"%1\""),
                        { location } });
            }
            if (url.scheme() == u"https" && target.scheme() == u"http") {
                throw ApiFailure(
                    FailureWords { QT_TRANSLATE_NOOP("ApiFailure",
                                       "redirect from HTTPS to plain HTTP refused: \"%1\""),
                        { location } });
            }
            const int code = status.toInt();
            if (code == 303 || ((code == 301 || code == 302) && postBody)) {
                // The POST becomes a GET without a body, as browsers do.
                postBody.reset();
                headers = getHeaders;
            }
            // Credentials and the body stay with the origin they were meant for.
            if (!sameOrigin(url, target)) {
                if (postBody) {
                    throw ApiFailure(FailureWords { QT_TRANSLATE_NOOP("ApiFailure",
                                                        "redirect %1 would send the request body "
                                                        "to another origin: \"%2\""),
                        { QString::number(code), location } });
                }
                sendAuthorization = false;
            }
            url = target;
            continue;
        }

        if (reply->bytesAvailable() > 0)
            readArrived(*reply, body);
        if (body.size() > maxReplyBodyBytes || reply->bytesAvailable() > 0)
            throw bodyTooLarge();
        // The network layer hands over a body cut short by a closed connection as complete.
        // It drops the length of a body that it unpacks, so a length left is the body's own.
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        if (announced.isValid() && body.size() < announced.toLongLong()) {
            throw ApiFailure(FailureWords {
                QT_TRANSLATE_NOOP("ApiFailure", "the reply ended after %1 of its %2 bytes"),
                { QString::number(body.size()), QString::number(announced.toLongLong()) } });
        }
        ApiReply result;
        result.body = std::move(body);
        result.status = status.toInt();
        if (reply->hasRawHeader("Content-Type"))
            result.contentType = reply->rawHeader("Content-Type");
        succeeded = true;
        co_return result;
    }
}
