#include "api/branch/branch_api.h"
#include "api_fixture.h"
#include "log_capture.h"
#include "settings/settings_store.h"
#include "tasks/blocking_wait.h"
#include "test_http_server.h"

#include <QCoro/QCoroTask>
#include <QTest>

Q_DECLARE_METATYPE(QList<BranchRecord>)

// The branch list: all or nothing, strict integers, defaults, and no success test.
class TestBranchApi : public QObject
{
    Q_OBJECT
private slots:
    void branches_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QList<BranchRecord>>("expected");
        QTest::addColumn<bool>("errorLogged");
        const QList<BranchRecord> none;
        QTest::newRow("two in reply order")
            << apiFixture("branches_with_extra_fields")
            << QList<BranchRecord> { { 9, "Чиланзар", 3 }, { 2, "Yunusobod", 1 } } << false;
        QTest::newRow("defaults") << QByteArray(R"({"data":[{"price_type":null},{}]})")
                                  << QList<BranchRecord> { { 0, "", 1 }, { 0, "", 1 } } << false;
        QTest::newRow("refused envelope still lists")
            << QByteArray(R"({"code":5,"message":"no","data":[{"id":1}]})")
            << QList<BranchRecord> { { 1, "", 1 } } << false;
        QTest::newRow("empty data")
            << QByteArray(R"({"code":0,"message":"OK","data":[]})") << none << false;
        QTest::newRow("no data") << QByteArray(R"({"code":0,"message":"OK"})") << none << true;
        QTest::newRow("data null") << QByteArray(R"({"data":null})") << none << true;
        QTest::newRow("data object") << QByteArray(R"({"data":{}})") << none << true;
        QTest::newRow("id 7.0") << QByteArray(R"({"data":[{"id":1},{"id":7.0}]})") << none << true;
        QTest::newRow("inn a number")
            << QByteArray(R"({"data":[{"id":1,"inn":301}]})") << none << true;
        QTest::newRow("price_type 2.0")
            << QByteArray(R"({"data":[{"price_type":2.0}]})") << none << true;
        QTest::newRow("element not object")
            << QByteArray(R"({"data":[{"id":1},"x"]})") << none << true;
        QTest::newRow("reply an array") << QByteArray(R"([{"id":1}])") << none << true;
        QTest::newRow("largest 64-bit id")
            << QByteArray(
                   R"({"data":[{"id":9223372036854775807,"price_type":-9223372036854775808}]})")
            << QList<BranchRecord> { { std::numeric_limits<qint64>::max(), "",
                   std::numeric_limits<qint64>::min() } }
            << false;
        QTest::newRow("id beyond 64 bits")
            << QByteArray(R"({"data":[{"id":9223372036854775808}]})") << none << true;
    }
    void branches()
    {
        QFETCH(QByteArray, body);
        QFETCH(QList<BranchRecord>, expected);
        QFETCH(bool, errorLogged);
        TestHttpServer server;
        server.reply(TestHttpServer::response(200, body));
        SavedData::baseUrl = server.url() + QStringLiteral("org/");
        SavedData::token = QStringLiteral("tok");

        LogCapture log;
        const QList<BranchRecord> list = waitForTask(BranchApi().branches());
        QCOMPARE(list, expected);

        QCOMPARE(server.requests.size(), 1);
        QCOMPARE(server.requests[0].method, "GET");
        QCOMPARE(server.requests[0].target, "/org/branches");
        QCOMPARE(server.requests[0].value("Authorization"), "tok");
        QCOMPARE(log.lines().value(0), server.url() + QStringLiteral("org/branches"));
        QCOMPARE(log.lines().value(1), QString::fromUtf8(body)); // compact text, same order
        QCOMPARE(log.lines().size(), errorLogged ? 3 : 2);
        if (errorLogged)
            QVERIFY(log.lines()[2].startsWith("branch_api --> branches --> error --> "));
    }

    void baseAddressIsReadAtEachCall()
    {
        TestHttpServer server;
        server.reply(TestHttpServer::response(200, R"({"data":[{"id":1}]})"));
        // Without a trailing "/" the path is glued to the last segment.
        SavedData::baseUrl = server.url() + QStringLiteral("v1");
        QCOMPARE(waitForTask(BranchApi().branches()).size(), 1);
        QCOMPARE(server.requests.value(0).target, "/v1branches");
    }

    void addressNotUsable()
    {
        SavedData::baseUrl.clear();
        LogCapture log;
        QVERIFY(waitForTask(BranchApi().branches()).isEmpty());
        QCOMPARE(log.lines().size(), 2);
        QCOMPARE(log.lines()[0], QStringLiteral("branches"));
        QVERIFY(log.lines()[1].startsWith("branch_api --> branches --> error --> "));
    }
};

QTEST_GUILESS_MAIN(TestBranchApi)
#include "tst_branch_api.moc"
