// demo-backoffice: a small real server standing in for a retail organisation's back office.
// POST /signIn answers the demo credentials with a fresh token and this server's address;
// GET /branches and GET /priceCheck?barcode= answer requests that carry an issued token.
#include "catalogue.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFuture>
#include <QHash>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QRandomGenerator>
#include <QSet>
#include <QSslCertificate>
#include <QSslKey>
#include <QThread>
#include <QThreadPool>
#include <QUrlQuery>
#include <QtConcurrent>
#include <cstdio>
#include <cstdlib>

using Json = nlohmann::ordered_json;

namespace
{
constexpr int codeBadCredentials = 10001;
constexpr int codeUnauthorized = 10002;
constexpr int codeBadRequest = 10003;
constexpr int codeItemNotFound = 50026;

struct Options {
    quint16 port = 0;
    QString catalogue = QStringLiteral(":/demo_backoffice/catalogue.csv");
    int latencyMs = 0;
    int signInLatencyMs = 0;
    bool quiet = false;
    QString org = QStringLiteral("demo");
    QString login = QStringLiteral("demo");
    QString password = QStringLiteral("demo");
    // Barcodes answered with a scripted refusal instead of the catalogue.
    QHash<QString, QPair<int, QByteArray>> refusals;
    // The organisation server address handed out at sign-in; empty: this server's own.
    QString baseUrl;
    // Where price checks are sent on to with a 307 (the query kept); empty: answered here.
    QString lookupsAt;
    // PEM files; with both set the server speaks HTTPS only.
    QString tlsCertificate;
    QString tlsKey;
};

[[noreturn]] void usageError(const char *message)
{
    std::fprintf(stderr, "demo-backoffice: %s\n", message);
    std::exit(64);
}

Options parseOptions(const QCoreApplication &app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Demo back office: sign-in service and organisation server on 127.0.0.1"));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"),
        QStringLiteral("Port to listen on; 0 picks a free one."), QStringLiteral("N"),
        QStringLiteral("0"));
    const QCommandLineOption catalogue(QStringLiteral("catalogue"),
        QStringLiteral("Catalogue CSV (default: the built-in one)."), QStringLiteral("FILE"));
    const QCommandLineOption latency(QStringLiteral("latency-ms"),
        QStringLiteral("Delay before every answer, milliseconds."), QStringLiteral("N"),
        QStringLiteral("0"));
    const QCommandLineOption signInLatency(QStringLiteral("sign-in-latency-ms"),
        QStringLiteral("Delay before each sign-in answer, milliseconds (instead of --latency-ms)."),
        QStringLiteral("N"));
    const QCommandLineOption quiet(
        QStringLiteral("quiet"), QStringLiteral("Do not log each request."));
    const QCommandLineOption org(QStringLiteral("org"), QStringLiteral("Organisation ID accepted."),
        QStringLiteral("ID"), QStringLiteral("demo"));
    const QCommandLineOption login(QStringLiteral("login"), QStringLiteral("Login accepted."),
        QStringLiteral("LOGIN"), QStringLiteral("demo"));
    const QCommandLineOption password(QStringLiteral("password"),
        QStringLiteral("Password accepted."), QStringLiteral("PASSWORD"), QStringLiteral("demo"));
    const QCommandLineOption refuse(QStringLiteral("refuse"),
        QStringLiteral("Answer a price check of BARCODE with this HTTP status and body (raw "
                       "text) instead of the catalogue; repeatable."),
        QStringLiteral("BARCODE,STATUS,BODY"));
    const QCommandLineOption baseUrl(QStringLiteral("base-url"),
        QStringLiteral("Organisation server address handed out at sign-in (default: this "
                       "server's)."),
        QStringLiteral("URL"));
    const QCommandLineOption lookupsAt(QStringLiteral("lookups-at"),
        QStringLiteral("Send each price check on to this organisation server address with a "
                       "307 redirect, its query kept (a server that moved, say)."),
        QStringLiteral("URL"));
    const QCommandLineOption tlsCertificate(QStringLiteral("tls-cert"),
        QStringLiteral("Certificate (PEM) to speak HTTPS with; needs --tls-key."),
        QStringLiteral("FILE"));
    const QCommandLineOption tlsKey(QStringLiteral("tls-key"),
        QStringLiteral("Private key (PEM, unencrypted) of --tls-cert."), QStringLiteral("FILE"));
    parser.addOptions({ port, catalogue, latency, signInLatency, quiet, org, login, password,
        refuse, baseUrl, lookupsAt, tlsCertificate, tlsKey });
    parser.process(app);

    Options options;
    bool ok = false;
    const uint portValue = parser.value(port).toUInt(&ok);
    if (!ok || portValue > 65535)
        usageError("--port wants a number from 0 to 65535");
    options.port = quint16(portValue);
    options.latencyMs = parser.value(latency).toInt(&ok);
    if (!ok || options.latencyMs < 0)
        usageError("--latency-ms wants a number of 0 or more");
    options.signInLatencyMs = options.latencyMs;
    if (parser.isSet(signInLatency)) {
        options.signInLatencyMs = parser.value(signInLatency).toInt(&ok);
        if (!ok || options.signInLatencyMs < 0)
            usageError("--sign-in-latency-ms wants a number of 0 or more");
    }
    if (parser.isSet(catalogue))
        options.catalogue = parser.value(catalogue);
    options.quiet = parser.isSet(quiet);
    options.org = parser.value(org);
    options.login = parser.value(login);
    options.password = parser.value(password);
    for (const QString &value : parser.values(refuse)) {
        const qsizetype first = value.indexOf(u',');
        const qsizetype second = first < 0 ? -1 : value.indexOf(u',', first + 1);
        const int status = second < 0 ? 0 : value.mid(first + 1, second - first - 1).toInt();
        if (status < 100 || status > 599)
            usageError("--refuse wants BARCODE,STATUS,BODY with a status from 100 to 599");
        options.refusals.insert(value.left(first), { status, value.mid(second + 1).toUtf8() });
    }
    options.baseUrl = parser.value(baseUrl);
    options.lookupsAt = parser.value(lookupsAt);
    options.tlsCertificate = parser.value(tlsCertificate);
    options.tlsKey = parser.value(tlsKey);
    if (options.tlsCertificate.isEmpty() != options.tlsKey.isEmpty())
        usageError("--tls-cert and --tls-key go together");
    return options;
}

// The reply's "code" for the request log; -1 when a scripted body has none that is a number.
int numericCode(const Json &body)
{
    const auto code = body.is_object() ? body.find("code") : body.end();
    return code != body.end() && code->is_number() ? code->get<int>() : -1;
}

Json envelope(int code, const char *message, Json data = nullptr)
{
    return Json { { "code", code }, { "message", message }, { "data", std::move(data) } };
}

class BackOffice
{
public:
    BackOffice(Options options, Catalogue catalogue)
        : m_options(std::move(options))
        , m_catalogue(std::move(catalogue))
    {
        // Delayed answers wait on pool threads; enough of them that overlapping requests
        // are delayed side by side, not one after another.
        QThreadPool::globalInstance()->setMaxThreadCount(64);

        m_server.route(QStringLiteral("/signIn"), QHttpServerRequest::Method::Post,
            [this](const QHttpServerRequest &request) { return signIn(request); });
        m_server.route(QStringLiteral("/branches"), QHttpServerRequest::Method::Get,
            [this](const QHttpServerRequest &request) {
                return authorised(request, [this] {
                    return Answer { 200, envelope(0, "OK", m_catalogue.branches) };
                });
            });
        m_server.route(QStringLiteral("/priceCheck"), QHttpServerRequest::Method::Get,
            [this](const QHttpServerRequest &request) {
                return authorised(request, [this, &request] { return priceCheck(request); });
            });
    }

    bool listen()
    {
        if (!m_options.tlsCertificate.isEmpty()) {
            QFile certificate(m_options.tlsCertificate);
            QFile key(m_options.tlsKey);
            if (!certificate.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly))
                return false;
            const QSslCertificate tlsCertificate(&certificate, QSsl::Pem);
            const QByteArray keyPem = key.readAll();
            QSslKey tlsKey(keyPem, QSsl::Ec, QSsl::Pem);
            if (tlsKey.isNull())
                tlsKey = QSslKey(keyPem, QSsl::Rsa, QSsl::Pem);
            if (tlsCertificate.isNull() || tlsKey.isNull())
                return false;
            m_server.sslSetup(tlsCertificate, tlsKey);
        }
        m_port = m_server.listen(QHostAddress::LocalHost, m_options.port);
        return m_port != 0;
    }
    QString baseUrl() const
    {
        return QStringLiteral("%1://127.0.0.1:%2/")
            .arg(m_options.tlsCertificate.isEmpty() ? u"http" : u"https")
            .arg(m_port);
    }
    QString handedOutBaseUrl() const
    {
        return m_options.baseUrl.isEmpty() ? baseUrl() : m_options.baseUrl;
    }

private:
    struct Answer {
        int status;
        Json body;
        QByteArray raw = {}; // sent in place of the body when set
        QByteArray location = {}; // a redirect's target
    };

    QFuture<QHttpServerResponse> respond(const QHttpServerRequest &request, const Answer &answer,
        const QElapsedTimer &timer, int latencyMs)
    {
        if (!m_options.quiet) {
            // Never the body or the secret headers: they carry tokens and passwords. The
            // branch is no secret, and shows which shop a device was set up for.
            const QByteArray path = request.url().path(QUrl::FullyEncoded).toUtf8()
                + (request.url().hasQuery() ? "?" + request.url().query(QUrl::FullyEncoded).toUtf8()
                                            : QByteArray());
            const QByteArray branch = request.value("Branch").left(20);
            std::fprintf(stderr, "%s %s -> %d code %d branch %s\n",
                request.method() == QHttpServerRequest::Method::Post ? "POST" : "GET",
                path.constData(), answer.status, numericCode(answer.body),
                branch.isEmpty() ? "-" : branch.toPercentEncoding().constData());
            std::fflush(stderr);
        }
        QHttpServerResponse response("application/json; charset=utf-8",
            answer.raw.isNull() ? QByteArray::fromStdString(answer.body.dump()) : answer.raw,
            QHttpServerResponse::StatusCode(answer.status));
        if (!answer.location.isEmpty())
            response.addHeader("Location", answer.location);
        const qint64 wait = latencyMs - timer.elapsed();
        if (wait <= 0)
            return QtFuture::makeReadyFuture(std::move(response));
        return QtConcurrent::run([wait, response = std::move(response)]() mutable {
            QThread::msleep(wait);
            return std::move(response);
        });
    }

    template <typename Handler>
    QFuture<QHttpServerResponse> authorised(const QHttpServerRequest &request, Handler handler)
    {
        QElapsedTimer timer;
        timer.start();
        const QString token = QString::fromUtf8(request.value("Authorization"));
        if (token.isEmpty() || !m_tokens.contains(token))
            return respond(request, { 401, envelope(codeUnauthorized, "Unauthorized") }, timer,
                m_options.latencyMs);
        return respond(request, handler(), timer, m_options.latencyMs);
    }

    QFuture<QHttpServerResponse> signIn(const QHttpServerRequest &request)
    {
        QElapsedTimer timer;
        timer.start();
        const Json body = Json::parse(request.body().toStdString(), nullptr, false);
        const auto text = [&body](const char *name) {
            const auto it = body.is_object() ? body.find(name) : body.end();
            return it != body.end() && it->is_string()
                ? QString::fromStdString(it->get<std::string>())
                : QString();
        };
        if (!body.is_object())
            return respond(request, { 400, envelope(codeBadRequest, "Bad request") }, timer,
                m_options.signInLatencyMs);
        if (text("org_id") != m_options.org || text("login") != m_options.login
            || text("password") != m_options.password) {
            return respond(request,
                { 401, envelope(codeBadCredentials, "Invalid organisation, login or password") },
                timer, m_options.signInLatencyMs);
        }
        const QString token = QString::fromLatin1(randomToken());
        m_tokens.insert(token);
        return respond(request,
            { 200,
                envelope(0, "OK",
                    { { "token", token.toStdString() },
                        { "base_url_http", handedOutBaseUrl().toStdString() } }) },
            timer, m_options.signInLatencyMs);
    }

    Answer priceCheck(const QHttpServerRequest &request) const
    {
        const QUrlQuery query(request.url());
        if (!query.hasQueryItem(QStringLiteral("barcode")))
            return { 400, envelope(codeBadRequest, "barcode is missing") };
        if (!m_options.lookupsAt.isEmpty()) {
            return { 307, envelope(0, "Moved"), {},
                (m_options.lookupsAt + QStringLiteral("priceCheck?")
                    + request.url().query(QUrl::FullyEncoded))
                    .toUtf8() };
        }
        const QString barcode = query.queryItemValue(QStringLiteral("barcode"), QUrl::FullyDecoded);
        if (const auto refusal = m_options.refusals.constFind(barcode);
            refusal != m_options.refusals.constEnd()) {
            return { refusal->first, Json::parse(refusal->second.toStdString(), nullptr, false),
                refusal->second };
        }
        const auto item = m_catalogue.items.constFind(barcode);
        if (item == m_catalogue.items.constEnd())
            return { 404, envelope(codeItemNotFound, "Item not found") };
        return { 200, envelope(0, "OK", *item) };
    }

    static QByteArray randomToken()
    {
        quint32 words[8];
        QRandomGenerator::system()->fillRange(words);
        return QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex();
    }

    Options m_options;
    Catalogue m_catalogue;
    QSet<QString> m_tokens;
    QHttpServer m_server;
    quint16 m_port = 0;
};
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("demo-backoffice"));
    const Options options = parseOptions(app);

    Catalogue catalogue;
    try {
        catalogue = Catalogue::load(options.catalogue);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "demo-backoffice: %s\n", e.what());
        return 1;
    }
    BackOffice office(options, std::move(catalogue));
    if (!office.listen()) {
        std::fprintf(
            stderr, "demo-backoffice: cannot listen on 127.0.0.1:%u\n", unsigned(options.port));
        return 1;
    }
    std::printf("listening on %s\n", office.baseUrl().toUtf8().constData());
    std::fflush(stdout);
    return app.exec();
}
