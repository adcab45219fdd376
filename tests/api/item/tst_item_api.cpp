#include "api/api.h"
#include "api/item/item_repository.h"
#include "api_fixture.h"
#include "log_capture.h"
#include "settings/settings_store.h"
#include "tasks/blocking_wait.h"
#include "test_http_server.h"

#include <QCoro/QCoroTask>
#include <QTest>
#include <QUrlQuery>
#include <optional>

Q_DECLARE_METATYPE(LookupOutcome)

namespace
{
ItemLookupResult lookup(const QString &barcode)
{
    return waitForTask(ItemRepository().scanBarcode(barcode));
}
} // namespace

// The price lookup against one scripted server: the lookup's base address is fixed for the
// whole process at its first read, so every case talks to the same listening server.
class TestItemApi : public QObject
{
    Q_OBJECT
    TestHttpServer m_server;

private slots:
    void initTestCase()
    {
        SavedData::baseUrl = m_server.url() + QStringLiteral("api/");
        SavedData::token = QStringLiteral("tok");
        SavedData::organisationId = QStringLiteral("demo");
        SavedData::branchId = 4;
    }
    void init() { m_server.requests.clear(); }

    void itemWithPrices()
    {
        m_server.reply(TestHttpServer::response(500, apiFixture("item_with_prices")));
        LogCapture log;
        const ItemLookupResult result = lookup(QStringLiteral("4780000000017"));
        QCOMPARE(result.message, QString());
        QCOMPARE(result.outcome, LookupOutcome::Found);
        QVERIFY(result.item);
        QCOMPARE(result.item->name, QStringLiteral("Молоко 3,2%"));
        QCOMPARE(result.item->sku, QStringLiteral("SKU-77"));
        QCOMPARE(result.item->prices.size(), 3);
        QCOMPARE(result.item->prices[0].name, QStringLiteral("Розница"));
        QCOMPARE(result.item->prices[0].value, 12.0);
        QCOMPARE(result.item->prices[1].value, 10500.75);
        QCOMPARE(result.item->prices[2].value, 0.0);
        QCOMPARE(log.lines(), QStringList { QStringLiteral("ITEM FETCH") });

        QCOMPARE(m_server.requests.size(), 1);
        const RecordedRequest &request = m_server.requests[0];
        QCOMPARE(request.method, "GET");
        QCOMPARE(request.target, "/api/priceCheck?barcode=4780000000017");
        QCOMPARE(request.value("Authorization"), "tok");
        QCOMPARE(request.value("OrgID"), "demo");
        QCOMPARE(request.value("Branch"), "4");
        QCOMPARE(request.value("Warehouse"), "1");
        QCOMPARE(request.values("Content-Type"), QList<QByteArray> { "application/json" });
    }

    void emptyPricesGiveAnItemWithoutPrices()
    {
        m_server.reply(TestHttpServer::response(
            200, R"({"code":0,"message":"OK","data":{"prices":[],"name":"Non"}})"));
        const ItemLookupResult result = lookup(QStringLiteral("1"));
        QVERIFY(result.item);
        QVERIFY(result.item->prices.isEmpty());
        QCOMPARE(result.item->sku, QString());
    }

    void malformedItems_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("description");
        QTest::newRow("no prices")
            << QByteArray(R"({"name":"x"})") << QStringLiteral("\"prices\" is missing");
        QTest::newRow("prices null")
            << QByteArray(R"({"prices":null})") << QStringLiteral("\"prices\" is missing");
        QTest::newRow("prices object")
            << QByteArray(R"({"prices":{}})") << QStringLiteral("\"prices\" is not an array");
        QTest::newRow("type 2.5") << QByteArray(R"({"prices":[{"type":2.5,"value":1}]})")
                                  << QStringLiteral("\"type\" is not an integer number");
        QTest::newRow("value as text") << QByteArray(R"({"prices":[{"value":"12"}]})")
                                       << QStringLiteral("\"value\" is not a number");
        QTest::newRow("price not object")
            << QByteArray(R"({"prices":[5]})") << QStringLiteral("a price is not a JSON object");
        QTest::newRow("id 7.0") << QByteArray(R"({"prices":[],"id":7.0})")
                                << QStringLiteral("\"id\" is not an integer number");
        QTest::newRow("sku number")
            << QByteArray(R"({"prices":[],"sku":12})") << QStringLiteral("\"sku\" is not a string");
        QTest::newRow("price_type 1e0")
            << QByteArray(R"({"prices":[],"price_type":1e0})")
            << QStringLiteral("\"price_type\" is not an integer number");
        QTest::newRow("data array")
            << QByteArray("[]") << QStringLiteral("\"data\" is not a JSON object");
        QTest::newRow("data null")
            << QByteArray("null") << QStringLiteral("\"data\" is not a JSON object");
    }
    void malformedItems()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, description);
        m_server.reply(
            TestHttpServer::response(200, R"({"code":0,"message":"OK","data":)" + data + "}"));
        LogCapture log;
        const ItemLookupResult result = lookup(QStringLiteral("2"));
        QVERIFY(!result.item);
        QCOMPARE(result.message, description);
        QCOMPARE(log.lines(),
            QStringList({ QStringLiteral("ITEM FETCH"),
                "item_api --> item --> error --> " + description }));
    }

    void refusals_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        const QByteArray notFound = R"({"code":50026,"message":"Товар не найден"})";
        QTest::newRow("50026") << QByteArray("application/json; charset=utf-8") << notFound
                               << QStringLiteral("item_not_found");
        QTest::newRow("50026.0") << QByteArray("application/json")
                                 << QByteArray(R"({"code":50026.0,"message":"OK"})")
                                 << QStringLiteral("item_not_found");
        const QByteArray asText = R"({"code":"50026","message":"not found"})";
        QTest::newRow("50026 as text")
            << QByteArray("application/json") << asText << QString::fromLatin1(asText);
        const QByteArray other = R"({"code":401,"message":"Unauthorized","data":null})";
        QTest::newRow("other code")
            << QByteArray("application/json") << other << QString::fromLatin1(other);
        // No character set declared: the UTF-8 bytes show one by one as ISO-8859-1.
        QTest::newRow("letters without charset")
            << QByteArray("application/json") << QByteArray(R"({"code":1,"message":"Нет"})")
            << QString::fromLatin1(R"({"code":1,"message":"Нет"})");
        const QByteArray cyrillic = R"({"code":1,"message":"Ошибка"})";
        QTest::newRow("letters as utf-8") << QByteArray("application/json;charset=UTF-8")
                                          << cyrillic << QString::fromUtf8(cyrillic);
    }
    void refusals()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        m_server.reply(TestHttpServer::response(404, body, contentType));
        LogCapture log;
        const ItemLookupResult result = lookup(QStringLiteral("3"));
        QVERIFY(!result.item);
        QCOMPARE(result.message, message);
        QCOMPARE(result.outcome,
            message == u"item_not_found" ? LookupOutcome::NotFound : LookupOutcome::Refused);
        QCOMPARE(log.lines().size(), 1);
        QVERIFY(log.lines()[0].startsWith("item_api --> item --> response --> {\"code\":"));
    }

    // What the screen needs to word a refusal: the server's own "message" when it is a
    // string, and whether the device's token is no longer taken.
    void whatARefusalTells_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<LookupOutcome>("outcome");
        QTest::addColumn<QString>("serverMessage");
        QTest::addColumn<bool>("tokenRefused");
        const auto reply = [](int status, const QByteArray &body) {
            return TestHttpServer::response(status, body, "application/json; charset=utf-8");
        };
        QTest::newRow("message") << reply(400, R"({"code":7,"message":"Филиал закрыт"})")
                                 << LookupOutcome::Refused << QStringLiteral("Филиал закрыт")
                                 << false;
        QTest::newRow("no message") << reply(400, R"({"code":7,"data":null})")
                                    << LookupOutcome::Refused << QString() << false;
        QTest::newRow("message not a string") << reply(400, R"({"code":7,"message":["x"]})")
                                              << LookupOutcome::Refused << QString() << false;
        QTest::newRow("HTTP 401") << reply(401, R"({"code":10002,"message":"Unauthorized"})")
                                  << LookupOutcome::Refused << QStringLiteral("Unauthorized")
                                  << true;
        QTest::newRow("HTTP 403") << reply(403, R"({"code":1})") << LookupOutcome::Refused
                                  << QString() << true;
        QTest::newRow("code 401 under HTTP 200")
            << reply(200, R"({"code":401,"message":"no token","data":null})")
            << LookupOutcome::Refused << QStringLiteral("no token") << true;
        QTest::newRow("code 403.0")
            << reply(200, R"({"code":403.0})") << LookupOutcome::Refused << QString() << true;
        QTest::newRow("code \"401\" is no number")
            << reply(400, R"({"code":"401"})") << LookupOutcome::Refused << QString() << false;
        QTest::newRow("HTTP 401 with a page, not JSON")
            << TestHttpServer::response(401, "<html>Unauthorized</html>", "text/html")
            << LookupOutcome::Failed << QString() << true;
        QTest::newRow("not found under HTTP 404")
            << reply(404, R"({"code":50026,"message":"Not found"})") << LookupOutcome::NotFound
            << QString() << false;
    }
    void whatARefusalTells()
    {
        QFETCH(QByteArray, reply);
        QFETCH(LookupOutcome, outcome);
        QFETCH(QString, serverMessage);
        QFETCH(bool, tokenRefused);
        m_server.reply(reply);
        const ItemLookupResult result = lookup(QStringLiteral("7"));
        QVERIFY(!result.item);
        QCOMPARE(result.outcome, outcome);
        QCOMPARE(result.serverMessage, serverMessage);
        QCOMPARE(result.tokenRefused, tokenRefused);
        QVERIFY(!result.networkFailure);
    }

    void failures_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("descriptionStart");
        QTest::newRow("html page") << TestHttpServer::response(200, "<html></html>", "text/html")
                                   << QStringLiteral("the reply is not JSON");
        QTest::newRow("array") << TestHttpServer::response(200, "[1]")
                               << QStringLiteral("the reply is not a JSON object");
        QTest::newRow("us-ascii refusal above 127") << TestHttpServer::response(
            200, "{\"code\":50026,\"message\":\"\xC3\xA9\"}", "application/json; charset=us-ascii")
                                                    << QStringLiteral("the reply is not US-ASCII");
        QTest::newRow("bad utf-8") << TestHttpServer::response(200, "{\"code\":\"\xFF\"}")
                                   << QStringLiteral("the reply is not valid UTF-8");
    }
    void failures()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, descriptionStart);
        m_server.reply(reply);
        LogCapture log;
        const ItemLookupResult result = lookup(QStringLiteral("4"));
        QVERIFY(!result.item);
        QVERIFY2(result.message.startsWith(descriptionStart), qPrintable(result.message));
        QCOMPARE(result.outcome, LookupOutcome::Failed);
        QVERIFY(!result.networkFailure);
        QVERIFY(!result.tokenRefused);
        QCOMPARE(log.lines(), QStringList { "item_api --> item --> error --> " + result.message });
    }

    void barcodeArrivesWhole_data()
    {
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<QByteArray>("query");
        QTest::newRow("digits") << QStringLiteral("4780000000017")
                                << QByteArray("barcode=4780000000017");
        QTest::newRow("ampersand and equals")
            << QStringLiteral("12&x=3") << QByteArray("barcode=12%26x%3D3");
        QTest::newRow("hash") << QStringLiteral("12#3") << QByteArray("barcode=12%233");
        QTest::newRow("plus and blank")
            << QStringLiteral(" 1+2 ") << QByteArray("barcode=%201%2B2%20");
        QTest::newRow("percent") << QStringLiteral("50%25") << QByteArray("barcode=50%2525");
        QTest::newRow("cyrillic") << QStringLiteral("Ж1") << QByteArray("barcode=%D0%961");
        QTest::newRow("unreserved kept")
            << QStringLiteral("a-b.c_d~E") << QByteArray("barcode=a-b.c_d~E");
        QTest::newRow("empty") << QString() << QByteArray("barcode=");
    }
    void barcodeArrivesWhole()
    {
        QFETCH(QString, barcode);
        QFETCH(QByteArray, query);
        m_server.reply(TestHttpServer::response(200, R"({"code":50026,"message":"no"})"));
        QCOMPARE(lookup(barcode).message, QStringLiteral("item_not_found"));
        QCOMPARE(m_server.requests.size(), 1);
        QCOMPARE(m_server.requests[0].target, "/api/priceCheck?" + query);
        const QUrlQuery received(QString::fromLatin1(query));
        QCOMPARE(received.queryItemValue("barcode", QUrl::FullyDecoded), barcode);
    }

    void overlappingLookupsCompleteInReplyOrder()
    {
        m_server.setHandler([](const RecordedRequest &request) {
            const bool slow = request.target.endsWith("slow");
            const QByteArray body = "{\"code\":0,\"message\":\"OK\",\"data\":{\"prices\":[],"
                                    "\"name\":\""
                + QByteArray(slow ? "slow" : "fast") + "\"}}";
            return ScriptedReply { TestHttpServer::response(200, body), slow ? 300 : 0 };
        });
        QStringList completed;
        auto scan = [&completed](QString code) -> QCoro::Task<> {
            const ItemLookupResult result = co_await ItemRepository().scanBarcode(code);
            completed << result.item->name;
        };
        auto first = scan(QStringLiteral("slow"));
        auto second = scan(QStringLiteral("fast"));
        QTRY_COMPARE(completed.size(), 2);
        QCOMPARE(completed, QStringList({ "fast", "slow" }));
        QCOMPARE(m_server.requests.size(), 2);
    }

    // A lookup that fails on the shared client leaves the others under way alone: the one
    // answered after the failure still arrives as found.
    void failureEndsNoOtherLookup_data()
    {
        QTest::addColumn<QByteArray>("failing");
        QTest::newRow("closed without a word") << QByteArray();
        QByteArray fields = "HTTP/1.1 200 OK\r\n";
        for (int i = 0; i < 150; ++i)
            fields += "X-Field-" + QByteArray::number(i) + ": 1\r\n";
        QTest::newRow("too many header fields") << fields + "Content-Length: 2\r\n\r\n{}";
        QTest::newRow("body cut short")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"code\":0");
    }
    void failureEndsNoOtherLookup()
    {
        QFETCH(QByteArray, failing);
        m_server.setHandler([failing](const RecordedRequest &request) {
            if (askedBarcode(request) == u"answered")
                return ScriptedReply { .bytes
                    = TestHttpServer::response(200, apiFixture("item_with_prices")),
                    .held = true };
            return ScriptedReply { .bytes = failing };
        });
        std::optional<ItemLookupResult> answered;
        std::optional<ItemLookupResult> failed;
        auto scan = [](QString code, std::optional<ItemLookupResult> &into) -> QCoro::Task<> {
            into = co_await ItemRepository().scanBarcode(code);
        };
        auto first = scan(QStringLiteral("answered"), answered);
        QTRY_COMPARE(m_server.heldCount(), 1);
        auto second = scan(QStringLiteral("failing"), failed);
        QTRY_VERIFY(failed.has_value());
        QCOMPARE(failed->outcome, LookupOutcome::Failed);
        QVERIFY(!answered.has_value());

        m_server.releaseHeld();
        // Past the lookup's own time limit, so that a lookup cut off shows as its time-out.
        QTRY_VERIFY_WITH_TIMEOUT(answered.has_value(), 15000);
        QVERIFY2(answered->item, qPrintable(answered->message));
        QCOMPARE(answered->outcome, LookupOutcome::Found);
        QCOMPARE(answered->item->name, QStringLiteral("Молоко 3,2%"));
    }

    // Runs last: the address is the one read at the first lookup of the process.
    void baseAddressIsFixedAtFirstRead()
    {
        SavedData::baseUrl = QStringLiteral("http://127.0.0.1:1/elsewhere/");
        QCOMPARE(ApiConst::baseUrl(), m_server.url() + QStringLiteral("api/"));
        m_server.reply(TestHttpServer::response(200, R"({"code":50026})"));
        QCOMPARE(lookup(QStringLiteral("5")).message, QStringLiteral("item_not_found"));
        QCOMPARE(m_server.requests.size(), 1);
    }

    void serverDown()
    {
        m_server.close();
        LogCapture log;
        const ItemLookupResult result = lookup(QStringLiteral("6"));
        QVERIFY(!result.item);
        QVERIFY2(
            result.message.contains("refused", Qt::CaseInsensitive), qPrintable(result.message));
        QVERIFY(result.networkFailure);
        QCOMPARE(log.lines(), QStringList { "item_api --> item --> error --> " + result.message });
    }
};

QTEST_GUILESS_MAIN(TestItemApi)
#include "tst_item_api.moc"
