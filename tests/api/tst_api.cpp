#include "api/api.h"
#include "api/api_exchange.h"
#include "api/api_failure.h"
#include "api/reply_text.h"
#include "box_store/crc32.h"
#include "log_capture.h"
#include "settings/settings_store.h"
#include "tasks/blocking_wait.h"
#include "test_http_server.h"

#include <QCoro/QCoroTask>
#include <QTest>
#include <QtEndian>

using json = nlohmann::ordered_json;
using namespace std::chrono_literals;

namespace
{
// Runs one exchange to its end; the failure's description, or the reply.
struct Outcome {
    ApiReply reply;
    QString failure;
};

Outcome runExchange(const QString &address, const ApiHeaders &headers,
    std::optional<QByteArray> body = std::nullopt, std::chrono::milliseconds limit = 5s)
{
    auto run = [](QString address, ApiHeaders headers, std::optional<QByteArray> body,
                   std::chrono::milliseconds limit) -> QCoro::Task<Outcome> {
        // The reply goes through a named variable: GCC 12 destroys a co_await result twice
        // when it sits inside a braced initializer.
        try {
            ApiReply reply = co_await sendApiRequest(address, headers, limit, body);
            co_return Outcome { std::move(reply), {} };
        } catch (const std::exception &e) {
            co_return Outcome { {}, failureDescription(e) };
        }
    };
    return waitForTask(run(address, headers, std::move(body), limit));
}

QByteArray envelope(int code = 0, const char *message = "OK")
{
    return QByteArray::fromStdString(json { { "code", code }, { "message", message } }.dump());
}

// The gzip form of `data` (RFC 1952): zlib's deflate stream, between gzip's header and its
// trailer of CRC-32 and length. Made here, so that no gzip program is needed (there is none
// on Windows).
QByteArray gzipped(const QByteArray &data)
{
    // qCompress: a 4-byte length, the 2-byte zlib header, the deflate stream, an Adler-32.
    const QByteArray zlib = qCompress(data, 9);
    QByteArray out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\xff", 10);
    out += zlib.mid(6, zlib.size() - 10);
    char trailer[8];
    qToLittleEndian(box::crc32(data.constData(), std::size_t(data.size())), trailer);
    qToLittleEndian(quint32(data.size()), trailer + 4);
    return out + QByteArray(trailer, 8);
}
} // namespace

// The common conventions: header set, success test, sending, redirects and reply text.
class TestApi : public QObject
{
    Q_OBJECT
private slots:
    void successTest_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("success");
        QTest::newRow("0 and OK") << QByteArray(R"({"code":0,"message":"OK"})") << true;
        QTest::newRow("0.0") << QByteArray(R"({"code":0.0,"message":"OK","data":1})") << true;
        QTest::newRow("-0.0") << QByteArray(R"({"code":-0.0,"message":"OK"})") << true;
        QTest::newRow("lower-case ok") << QByteArray(R"({"code":0,"message":"ok"})") << false;
        QTest::newRow("no message") << QByteArray(R"({"code":0})") << false;
        QTest::newRow("message null") << QByteArray(R"({"code":0,"message":null})") << false;
        QTest::newRow("code as text") << QByteArray(R"({"code":"0","message":"OK"})") << false;
        QTest::newRow("code 1") << QByteArray(R"({"code":1,"message":"OK"})") << false;
        QTest::newRow("no code") << QByteArray(R"({"message":"OK"})") << false;
        QTest::newRow("code 1e-9") << QByteArray(R"({"code":1e-9,"message":"OK"})") << false;
    }
    void successTest()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, success);
        QCOMPARE(ApiConst::responseIsSuccess(json::parse(reply.toStdString())), success);
    }

    void successTestRaisesOnNonObject()
    {
        QVERIFY_THROWS_EXCEPTION(ApiFailure, ApiConst::responseIsSuccess(json::array()));
        QVERIFY_THROWS_EXCEPTION(ApiFailure, ApiConst::responseIsSuccess(json("OK")));
    }

    void headersFollowSavedDataAtEachRead()
    {
        SavedData::organisationId.clear();
        SavedData::branchId = 0;
        SavedData::token.clear();
        const ApiHeaders fresh = ApiConst::headers();
        const ApiHeaders expected = { { "OrgID", "" }, { "Branch", "0" }, { "Authorization", "" },
            { "Content-Type", "application/json" }, { "User-Agent", "PriceChecker/1.0" },
            { "Warehouse", "1" } };
        QCOMPARE(fresh, expected);

        SavedData::organisationId = QStringLiteral("org-7");
        SavedData::branchId = -12;
        SavedData::token = QStringLiteral("tok en");
        const ApiHeaders later = ApiConst::headers();
        QCOMPARE(later[0].second, QStringLiteral("org-7"));
        QCOMPARE(later[1].second, QStringLiteral("-12"));
        QCOMPARE(later[2].second, QStringLiteral("tok en"));
        QCOMPARE(fresh[0].second, QString()); // an earlier map keeps its values
    }

    void getAndPostOnTheWire()
    {
        TestHttpServer server;
        server.reply(TestHttpServer::response(200, envelope()));
        ApiHeaders headers = { { "OrgID", "Орг" }, { "Branch", "3" }, { "Authorization", "secret" },
            { "Content-Type", "application/json" }, { "User-Agent", "PriceChecker/1.0" },
            { "Warehouse", "1" } };

        QVERIFY(runExchange(server.url() + "branches", headers).failure.isEmpty());
        const QByteArray body = R"({"login":"Логин"})";
        QVERIFY(runExchange(server.url() + "signIn", headers, body).failure.isEmpty());

        QCOMPARE(server.requests.size(), 2);
        const RecordedRequest &get = server.requests[0];
        QCOMPARE(get.method, "GET");
        QCOMPARE(get.target, "/branches");
        QCOMPARE(get.values("Content-Type"), QList<QByteArray>({ "application/json" }));
        QCOMPARE(get.value("OrgID"), QStringLiteral("Орг").toUtf8());
        QCOMPARE(get.value("Branch"), "3");
        QCOMPARE(get.value("Authorization"), "secret");
        QCOMPARE(get.value("User-Agent"), "PriceChecker/1.0");
        QCOMPARE(get.value("Warehouse"), "1");
        QVERIFY(get.body.isEmpty());

        const RecordedRequest &post = server.requests[1];
        QCOMPARE(post.method, "POST");
        QCOMPARE(post.target, "/signIn");
        QCOMPARE(
            post.values("Content-Type"), QList<QByteArray>({ "application/json; charset=utf-8" }));
        QCOMPARE(post.body, body);
        QCOMPARE(post.value("Authorization"), "secret");
    }

    // A lookup's reply is a few hundred bytes; its body must not keep a buffer sized for the
    // largest reply allowed, which every lookup would allocate and the heap would scatter.
    void smallReplyKeepsASmallBuffer()
    {
        TestHttpServer server;
        server.reply(TestHttpServer::response(200, envelope()));
        const Outcome outcome = runExchange(server.url() + "priceCheck?barcode=1", {});
        QVERIFY(outcome.failure.isEmpty());
        QCOMPARE(outcome.reply.body, envelope());
        QVERIFY2(outcome.reply.body.capacity() < 64 * 1024,
            qPrintable(QString::number(outcome.reply.body.capacity())));
    }

    void statusIsIgnoredButTheBodyMustBeJson()
    {
        TestHttpServer server;
        server.reply(TestHttpServer::response(500, envelope()));
        Outcome outcome = runExchange(server.url(), {});
        QVERIFY(outcome.failure.isEmpty());
        QVERIFY(ApiConst::responseIsSuccess(readApiReply(outcome.reply)));

        server.reply(
            TestHttpServer::response(200, "<html><body>Bad gateway</body></html>", "text/html"));
        outcome = runExchange(server.url(), {});
        QVERIFY(outcome.failure.isEmpty());
        QVERIFY_THROWS_EXCEPTION(ApiFailure, readApiReply(outcome.reply));

        // Whatever character set the reply names, the body is read as strict UTF-8.
        server.reply(TestHttpServer::response(
            200, "{\"message\":\"\xE9\"}", "application/json; charset=ISO-8859-1"));
        outcome = runExchange(server.url(), {});
        QVERIFY_THROWS_EXCEPTION(ApiFailure, readApiReply(outcome.reply));
    }

    void redirects_data()
    {
        QTest::addColumn<int>("hops");
        QTest::addColumn<bool>("followed");
        QTest::newRow("5 in a row") << 5 << true;
        QTest::newRow("6 in a row") << 6 << false;
    }
    void redirects()
    {
        QFETCH(int, hops);
        QFETCH(bool, followed);
        TestHttpServer server;
        server.setHandler([hops](const RecordedRequest &request) {
            const int n = request.target.mid(request.target.lastIndexOf('/') + 1).toInt();
            if (n < hops)
                return ScriptedReply { TestHttpServer::redirect(
                    n % 2 ? 307 : 302, "/hop/" + QByteArray::number(n + 1)) };
            return ScriptedReply { TestHttpServer::response(200, envelope()) };
        });
        const Outcome outcome = runExchange(server.url() + "hop/0", { { "Authorization", "t" } });
        QCOMPARE(outcome.failure.isEmpty(), followed);
        QCOMPARE(server.requests.size(), followed ? hops + 1 : 6);
        for (const RecordedRequest &request : std::as_const(server.requests))
            QCOMPARE(request.value("Authorization"), "t"); // same origin keeps it
    }

    // What reaches the target of one redirect: the method, and whether the body and
    // "Authorization" came along; or nothing at all when the redirect is refused. Another
    // origin is the other server (another port), or this one under another host name.
    void redirectTargets_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("post");
        QTest::addColumn<QString>("where"); // "same", "other port" or "other host"
        QTest::addColumn<QByteArray>("method"); // empty: refused, the target sees nothing
        QTest::addColumn<bool>("keepsBodyAndAuthorization");
        const QString same = QStringLiteral("same");
        const QString port = QStringLiteral("other port");
        const QString host = QStringLiteral("other host");
        QTest::newRow("307 POST, same origin") << 307 << true << same << QByteArray("POST") << true;
        QTest::newRow("308 POST, same origin") << 308 << true << same << QByteArray("POST") << true;
        QTest::newRow("307 POST, other port") << 307 << true << port << QByteArray() << false;
        QTest::newRow("308 POST, other port") << 308 << true << port << QByteArray() << false;
        QTest::newRow("307 POST, other host") << 307 << true << host << QByteArray() << false;
        QTest::newRow("302 POST, same origin") << 302 << true << same << QByteArray("GET") << false;
        QTest::newRow("302 POST, other port") << 302 << true << port << QByteArray("GET") << false;
        QTest::newRow("303 POST, other port") << 303 << true << port << QByteArray("GET") << false;
        QTest::newRow("307 GET, other port") << 307 << false << port << QByteArray("GET") << false;
        QTest::newRow("307 GET, other host") << 307 << false << host << QByteArray("GET") << false;
        QTest::newRow("301 GET, same origin") << 301 << false << same << QByteArray("GET") << true;
    }
    void redirectTargets()
    {
        QFETCH(int, status);
        QFETCH(bool, post);
        QFETCH(QString, where);
        QFETCH(QByteArray, method);
        QFETCH(bool, keepsBodyAndAuthorization);
        TestHttpServer other;
        other.reply(TestHttpServer::response(200, envelope()));
        TestHttpServer origin;
        QByteArray target = "/next";
        if (where == u"other port")
            target = other.url().toUtf8() + "next";
        else if (where == u"other host") // the same server, as localhost instead of 127.0.0.1
            target = "http://localhost:" + QByteArray::number(origin.port()) + "/next";
        const bool sameOrigin = where == u"same";
        origin.setHandler([status, target](const RecordedRequest &request) {
            if (request.target == "/next")
                return ScriptedReply { TestHttpServer::response(200, envelope()) };
            return ScriptedReply { TestHttpServer::redirect(status, target) };
        });
        const Outcome outcome = runExchange(origin.url(),
            { { "Authorization", "t" }, { "OrgID", "o" }, { "Content-Type", "application/json" } },
            post ? std::optional<QByteArray>("{\"password\":\"p\"}") : std::nullopt);

        QCOMPARE(outcome.failure.isEmpty(), !method.isEmpty());
        QCOMPARE(origin.requests.value(0).value("Authorization"), "t");
        const QList<RecordedRequest> &arrived
            = where == u"other port" ? other.requests : origin.requests.mid(1);
        QCOMPARE(arrived.size(), method.isEmpty() ? 0 : 1);
        if (method.isEmpty()) {
            QVERIFY2(outcome.failure.contains("another origin"), qPrintable(outcome.failure));
            return;
        }
        QCOMPARE(arrived[0].method, method);
        QCOMPARE(arrived[0].value("OrgID"), "o");
        QCOMPARE(arrived[0].has("Authorization"), sameOrigin);
        QCOMPARE(!arrived[0].body.isEmpty(), keepsBodyAndAuthorization && post);
        QCOMPARE(arrived[0].has("Content-Length"), method == "POST");
        if (method == "GET")
            QCOMPARE(arrived[0].values("Content-Type"), QList<QByteArray>({ "application/json" }));
    }

    // Scans in a row reuse the open connection. A redirect to another origin still leaves
    // "Authorization" behind, even when a connection to that origin, opened for a request
    // that carried it, is already waiting.
    void requestsShareConnectionsButNotCredentials()
    {
        TestHttpServer other;
        other.keepAlive = true;
        other.reply(TestHttpServer::response(200, envelope()));
        TestHttpServer origin;
        origin.keepAlive = true;
        origin.setHandler([&other](const RecordedRequest &request) {
            if (request.target == "/away")
                return ScriptedReply { TestHttpServer::redirect(302, other.url().toUtf8()) };
            return ScriptedReply { TestHttpServer::response(200, envelope()) };
        });
        const ApiHeaders headers = { { "Authorization", "t" } };
        QVERIFY(runExchange(origin.url(), headers).failure.isEmpty());
        QVERIFY(runExchange(origin.url(), headers).failure.isEmpty());
        QVERIFY(runExchange(other.url(), headers).failure.isEmpty());
        QCOMPARE(origin.connections, 1);
        QCOMPARE(origin.requests.size(), 2);

        QVERIFY(runExchange(origin.url() + "away", headers).failure.isEmpty());
        QCOMPARE(origin.connections, 1);
        QCOMPARE(other.connections, 1);
        QCOMPARE(other.requests.size(), 2);
        QCOMPARE(other.requests[0].value("Authorization"), "t");
        QVERIFY(!other.requests[1].has("Authorization"));
    }

    // What one reply leaves with the shared client never rides along on the next request: a
    // cookie it set, or the credentials of an address with user information that a redirect
    // or a challenge had the network layer answer with.
    void nothingFromOneReplyRidesAlong_data()
    {
        QTest::addColumn<QByteArray>("firstTarget"); // what the first request asks for
        QTest::newRow("cookie") << QByteArray("/cookie");
        QTest::newRow("redirect to an address with user information")
            << QByteArray("/to-credentials");
        QTest::newRow("challenge answered from the address's user information")
            << QByteArray("/challenge");
    }
    void nothingFromOneReplyRidesAlong()
    {
        QFETCH(QByteArray, firstTarget);
        TestHttpServer server;
        server.keepAlive = true;
        const QByteArray withCredentials
            = "http://staff:secret@127.0.0.1:" + QByteArray::number(server.port());
        server.setHandler([&](const RecordedRequest &request) {
            if (request.target == "/cookie")
                return ScriptedReply { TestHttpServer::response(200, envelope(), "application/json",
                    "Set-Cookie: session=s3cret; Path=/\r\n") };
            if (request.target == "/to-credentials")
                return ScriptedReply { TestHttpServer::redirect(
                    302, withCredentials + "/challenge") };
            if (request.target == "/challenge" && !request.has("Authorization"))
                return ScriptedReply { TestHttpServer::response(401, envelope(401, "no"),
                    "application/json", "WWW-Authenticate: Basic realm=\"shop\"\r\n") };
            return ScriptedReply { TestHttpServer::response(200, envelope()) };
        });
        const QString first = firstTarget == "/challenge"
            ? QString::fromLatin1(withCredentials + firstTarget)
            : server.url() + QString::fromLatin1(firstTarget.mid(1));
        // An address's own user information still answers a challenge to that request.
        const Outcome answered = runExchange(first, {});
        QVERIFY2(answered.failure.isEmpty(), qPrintable(answered.failure));
        QCOMPARE(answered.reply.status, 200);

        server.requests.clear();
        const int connections = server.connections;
        const Outcome next = runExchange(server.url() + "next", {});
        QVERIFY2(next.failure.isEmpty(), qPrintable(next.failure));
        QCOMPARE(server.connections, connections); // on the connection the first one used
        QCOMPARE(server.requests.size(), 1);
        const RecordedRequest &request = server.requests[0];
        QCOMPARE(request.target, "/next");
        QVERIFY2(!request.has("Cookie"), request.value("Cookie").constData());
        QVERIFY2(!request.has("Authorization"), request.value("Authorization").constData());
    }

    // One time limit covers the whole chain: hops that each answer well within it still end
    // in a time-out together, instead of stretching the wait to a multiple of the limit.
    void slowRedirectsShareOneTimeLimit()
    {
        TestHttpServer server;
        server.setHandler([](const RecordedRequest &request) {
            const int n = request.target.mid(request.target.lastIndexOf('/') + 1).toInt();
            if (n < 5)
                return ScriptedReply {
                    TestHttpServer::redirect(302, "/hop/" + QByteArray::number(n + 1)), 400
                };
            return ScriptedReply { TestHttpServer::response(200, envelope()), 400 };
        });
        const Outcome outcome = runExchange(server.url() + "hop/0", {}, std::nullopt, 1000ms);
        QCOMPARE(outcome.failure, QStringLiteral("no reply within 1 s"));
        QVERIFY(server.requests.size() < 6);
    }

    // A server behind a gzip-compressing proxy: the network layer asks for gzip and unpacks
    // it, so the body is read whole whether the packed form is longer than the body (a short
    // reply, which must not count as cut short against the packed length the server
    // announced) or much shorter (a long one, past the read buffer).
    void gzipReplyIsReadWhole_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("short") << envelope();
        QByteArray items;
        for (int i = 0; i < 80'000; ++i) {
            if (i)
                items += ',';
            items += json { { "name", "Milk " + std::to_string(i) } }.dump();
        }
        QTest::newRow("long") << QByteArray(R"({"code":0,"message":"OK","data":[)" + items + "]}");
    }
    void gzipReplyIsReadWhole()
    {
        QFETCH(QByteArray, body);
        const QByteArray packed = gzipped(body);
        QVERIFY(packed.startsWith("\x1f\x8b"));
        QCOMPARE(packed.size() > body.size(), body.size() < 100);

        TestHttpServer server;
        server.reply(TestHttpServer::response(
            200, packed, "application/json", "Content-Encoding: gzip\r\n"));
        const Outcome outcome = runExchange(server.url(), {});
        QVERIFY2(outcome.failure.isEmpty(), qPrintable(outcome.failure));
        QVERIFY(server.requests.value(0).value("Accept-Encoding").contains("gzip"));
        QCOMPARE(outcome.reply.body.size(), body.size());
        QCOMPARE(outcome.reply.body, body);
    }

    void addressesThatAreRefused_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("empty base") << QStringLiteral("branches");
        QTest::newRow("not http") << QStringLiteral("ftp://127.0.0.1/branches");
        QTest::newRow("no host") << QStringLiteral("http:///branches");
        QTest::newRow("does not parse") << QStringLiteral("http://[::1/branches");
    }
    void addressesThatAreRefused()
    {
        QFETCH(QString, address);
        QVERIFY(!runExchange(address, {}).failure.isEmpty());
    }

    void networkFailure()
    {
        quint16 port;
        {
            TestHttpServer closed;
            port = closed.port();
        }
        const Outcome outcome = runExchange(QStringLiteral("http://127.0.0.1:%1/").arg(port), {});
        QVERIFY2(
            outcome.failure.contains("refused", Qt::CaseInsensitive), qPrintable(outcome.failure));
    }

    // The JSON reader would stop at a zero byte and take what came before as the whole reply.
    void zeroByteIsNotTheEnd()
    {
        const ApiReply reply { QByteArray("{\"code\":0,\"message\":\"OK\"}\0junk", 30), {} };
        QVERIFY_THROWS_EXCEPTION(ApiFailure, readApiReply(reply));
        QVERIFY_THROWS_EXCEPTION(ApiFailure, readApiReply({ QByteArray("123\0", 4), {} }));
    }

    // The nesting limit is 64 levels: a value inside 64 arrays is read, one inside 65 is not.
    void nestingLimit_data()
    {
        QTest::addColumn<int>("levels");
        QTest::addColumn<bool>("read");
        QTest::newRow("64 levels") << 64 << true;
        QTest::newRow("65 levels") << 65 << false;
    }
    void nestingLimit()
    {
        QFETCH(int, levels);
        QFETCH(bool, read);
        const ApiReply reply { QByteArray(levels, '[') + '1' + QByteArray(levels, ']'), {} };
        QString failure;
        try {
            QCOMPARE(readApiReply(reply).dump(), reply.body.toStdString());
        } catch (const ApiFailure &e) {
            failure = failureDescription(e);
        }
        QCOMPARE(failure,
            read ? QString() : QStringLiteral("the reply is nested deeper than 64 levels"));
    }

    void strictUtf8_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("firstBad"); // -1 when well-formed
        QTest::newRow("ascii") << QByteArray("{\"a\":1}") << -1;
        QTest::newRow("cyrillic and emoji") << QStringLiteral("Сут 🥛").toUtf8() << -1;
        QTest::newRow("largest code point") << QByteArray("\xF4\x8F\xBF\xBF") << -1;
        QTest::newRow("overlong slash") << QByteArray("a\xC0\xAF") << 1;
        QTest::newRow("overlong 3 bytes") << QByteArray("\xE0\x80\xAF") << 0;
        QTest::newRow("surrogate") << QByteArray("ab\xED\xA0\x80") << 2;
        QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << 0;
        QTest::newRow("cut off") << QByteArray("x\xD0") << 1;
        QTest::newRow("stray continuation") << QByteArray("\x80") << 0;
        QTest::newRow("latin-1 e acute") << QByteArray("caf\xE9!") << 3;
    }
    void strictUtf8()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, firstBad);
        QCOMPARE(firstInvalidUtf8(bytes).value_or(-1), firstBad);
    }

    void rawReplyText_data()
    {
        QTest::addColumn<QByteArray>("contentType"); // "-" for no header
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text"); // "!" for a failure
        const QByteArray letters = QStringLiteral("Нет").toUtf8();
        const QString asLatin1 = QString::fromLatin1(letters);
        QTest::newRow("no header") << QByteArray("-") << letters << asLatin1;
        QTest::newRow("no charset") << QByteArray("application/json") << letters << asLatin1;
        QTest::newRow("utf-8") << QByteArray("application/json; charset=utf-8") << letters
                               << QStringLiteral("Нет");
        QTest::newRow("quoted alias, any case")
            << QByteArray("text/plain;CHARSET=\"CsUtf8\"") << letters << QStringLiteral("Нет");
        QTest::newRow("bad utf-8") << QByteArray("text/plain; charset=UTF-8")
                                   << QByteArray("\xC0\xAF") << QStringLiteral("!");
        QTest::newRow("us-ascii") << QByteArray("text/plain; charset=US-ASCII")
                                  << QByteArray("plain") << QStringLiteral("plain");
        QTest::newRow("us-ascii above 127") << QByteArray("text/plain; charset=us-ascii")
                                            << QByteArray("caf\xE9") << QStringLiteral("!");
        QTest::newRow("ascii alias above 127") << QByteArray("text/plain; charset=ISO646-US")
                                               << QByteArray("\xFF") << QStringLiteral("!");
        QTest::newRow("latin1 alias") << QByteArray("text/plain; charset=l1")
                                      << QByteArray("caf\xE9") << QStringLiteral("café");
        QTest::newRow("other charset")
            << QByteArray("text/plain; charset=windows-1251") << letters << asLatin1;
        QTest::newRow("not a media type")
            << QByteArray("json") << QByteArray("{}") << QStringLiteral("!");
        QTest::newRow("two charsets, the first counts")
            << QByteArray("application/json; charset=utf-8; charset=iso-8859-1") << letters
            << QStringLiteral("Нет");
        QTest::newRow("bad parameter")
            << QByteArray("text/plain; charset") << QByteArray("{}") << QStringLiteral("!");
    }
    void rawReplyText()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        // Across a real socket, so that the header is what the network layer hands over.
        TestHttpServer server;
        server.reply(
            TestHttpServer::response(200, body, contentType == "-" ? QByteArray() : contentType));
        const Outcome outcome = runExchange(server.url(), {});
        QVERIFY(outcome.failure.isEmpty());
        QCOMPARE(outcome.reply.contentType.has_value(), contentType != "-");
        if (text == u"!")
            QVERIFY_THROWS_EXCEPTION(ApiFailure, ::rawReplyText(outcome.reply));
        else
            QCOMPARE(::rawReplyText(outcome.reply), text);
    }
};

QTEST_GUILESS_MAIN(TestApi)
#include "tst_api.moc"
