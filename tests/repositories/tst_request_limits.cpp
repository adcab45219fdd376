#include "log_capture.h"
#include "platform/app_identity.h"
#include "repositories/api/api_exchange.h"
#include "repositories/branch/branch_api.h"
#include "repositories/item/repository/item_repository.h"
#include "repositories/sign_in/sign_in_api.h"
#include "test_http_server.h"
#include "utils/helpers/my_hive.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QStandardPaths>
#include <QTest>

using namespace std::chrono_literals;

namespace
{
enum class Request { SignIn, Branches, Lookup };

// How one request ended: whether it failed, and the error log line it wrote.
struct RequestEnd {
    bool failed = false;
    QString errorLine;
    QString message; // the lookup's message
};

const char *errorPrefix(Request request)
{
    switch (request) {
    case Request::SignIn:
        return "sign_in_api --> signIn --> error --> ";
    case Request::Branches:
        return "branch_api --> branches --> error --> ";
    case Request::Lookup:
        break;
    }
    return "item_api --> item --> error --> ";
}

// Runs one request against the server at base and reads its failure result and log line.
RequestEnd run(Request request, const QString &base)
{
    LogCapture log;
    RequestEnd end;
    switch (request) {
    case Request::SignIn:
        qputenv("PRICE_CHECKER_SIGN_IN_URL", base.toUtf8());
        end.failed = QCoro::waitFor(SignInApi().signIn("l", "o", "p")) == SignInApi::Failed;
        break;
    case Request::Branches:
        SavedData::strBaseUrl = base;
        end.failed = QCoro::waitFor(BranchApi().branches()).isEmpty();
        break;
    case Request::Lookup: {
        const ItemLookupResult result = QCoro::waitFor(ItemRepository().scanBarcode("1"));
        end.failed = !result.item;
        end.message = result.message;
        break;
    }
    }
    for (const QString &line : log.lines()) {
        if (line.startsWith(QLatin1StringView(errorPrefix(request))))
            end.errorLine = line;
    }
    return end;
}
} // namespace

// What every request does with a server that breaks the limits on time, size and nesting:
// it ends in its own failure result, with the failure's description in its error log line.
class TestRequestLimits : public QObject
{
    Q_OBJECT
    // The lookup's base address is fixed at its first read, so all cases share one server.
    TestHttpServer m_server;

    void addRows(const char *name, const QString &expected)
    {
        QTest::newRow(QByteArray(name).append(" / sign-in").constData())
            << Request::SignIn << expected;
        QTest::newRow(QByteArray(name).append(" / branches").constData())
            << Request::Branches << expected;
        QTest::newRow(QByteArray(name).append(" / lookup").constData())
            << Request::Lookup << expected;
    }

private slots:
    void initTestCase()
    {
        setApplicationIdentity();
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
        QCoro::waitFor(MyHive::instance().initialize());
        SavedData::strBaseUrl = m_server.url();
        ApiTimeLimit::signIn = 400ms;
        ApiTimeLimit::branchList = 500ms;
        ApiTimeLimit::priceLookup = 600ms;
    }

    void serverNeverAnswers_data()
    {
        QTest::addColumn<Request>("request");
        QTest::addColumn<QString>("expected");
        QTest::newRow("sign-in") << Request::SignIn << QStringLiteral("no reply within 400 ms");
        QTest::newRow("branches") << Request::Branches << QStringLiteral("no reply within 500 ms");
        QTest::newRow("lookup") << Request::Lookup << QStringLiteral("no reply within 600 ms");
    }
    void serverNeverAnswers()
    {
        QFETCH(Request, request);
        QFETCH(QString, expected);
        m_server.setHandler([](const RecordedRequest &) {
            return ScriptedReply { TestHttpServer::response(200, "{}"), 3'600'000 };
        });
        const RequestEnd end = run(request, m_server.url());
        QVERIFY(end.failed);
        QCOMPARE(end.errorLine, QLatin1StringView(errorPrefix(request)) + expected);
        if (request == Request::Lookup)
            QCOMPARE(end.message, expected);
    }

    void timeLimitText()
    {
        QCOMPARE(::timeLimitText(30'000ms), QStringLiteral("30 s"));
        QCOMPARE(::timeLimitText(10'000ms), QStringLiteral("10 s"));
        QCOMPARE(::timeLimitText(250ms), QStringLiteral("250 ms"));
    }
};

QTEST_GUILESS_MAIN(TestRequestLimits)
#include "tst_request_limits.moc"
