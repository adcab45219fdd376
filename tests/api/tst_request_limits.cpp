#include "api/api_exchange.h"
#include "api/branch/branch_api.h"
#include "api/item/item_repository.h"
#include "api/sign_in/sign_in_api.h"
#include "log_capture.h"
#include "platform/app_identity.h"
#include "settings/settings_store.h"
#include "tasks/blocking_wait.h"
#include "test_http_server.h"
#include "ui/providers/check_screen_state.h"
#include "ui/views/home_page/home_page_controller.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QSignalSpy>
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
    LookupOutcome outcome = LookupOutcome::Found;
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
        end.failed = waitForTask(SignInApi().signIn("l", "o", "p")) == SignInApi::Failed;
        break;
    case Request::Branches:
        SavedData::baseUrl = base;
        end.failed = waitForTask(BranchApi().branches()).isEmpty();
        break;
    case Request::Lookup: {
        const ItemLookupResult result = waitForTask(ItemRepository().scanBarcode("1"));
        end.failed = !result.item;
        end.message = result.message;
        end.outcome = result.outcome;
        break;
    }
    }
    for (const QString &line : log.lines()) {
        if (line.startsWith(QLatin1StringView(errorPrefix(request))))
            end.errorLine = line;
    }
    return end;
}

QByteArray itemReply(const QByteArray &name)
{
    return TestHttpServer::response(
        200, "{\"code\":0,\"message\":\"OK\",\"data\":{\"name\":\"" + name + "\",\"prices\":[]}}");
}

// A reply that starts but never completes: status line and headers only.
const QByteArray headOnly = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                            "Connection: close\r\n\r\n";
const QByteArray chunkedHead = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                               "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
} // namespace

Q_DECLARE_METATYPE(Request)
Q_DECLARE_METATYPE(ScriptedReply)

// What every request does with a server that breaks the limits on time, size and nesting:
// it ends in its own failure result, with the failure's description in its error log line.
class TestRequestLimits : public QObject
{
    Q_OBJECT
    // The lookup's base address is fixed at its first read, so all cases share one server.
    TestHttpServer m_server;

    // The same broken reply for each of the three requests.
    static void addRows(const char *name, const ScriptedReply &reply, const QString &expected)
    {
        for (const auto &[request, label] : { std::pair { Request::SignIn, " / sign-in" },
                 std::pair { Request::Branches, " / branches" },
                 std::pair { Request::Lookup, " / lookup" } }) {
            QTest::newRow(QByteArray(name).append(label).constData())
                << request << reply << expected;
        }
    }

private slots:
    void initTestCase()
    {
        setApplicationIdentity();
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
        waitForTask(SettingsStore::instance().initialize());
        SavedData::baseUrl = m_server.url();
        // Long enough for 8 MiB to arrive under the sanitizers; the cases that wait out a
        // limit set their own.
        ApiTimeLimit::signIn = ApiTimeLimit::branchList = ApiTimeLimit::priceLookup = 10s;
    }

    void brokenReplies_data()
    {
        QTest::addColumn<Request>("request");
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<QString>("expected"); // a pattern in the failure's description

        addRows("never answers", { TestHttpServer::response(200, "{}"), 3'600'000 },
            QStringLiteral("no reply within 300 ms"));
        QByteArray deep = R"({"code":0,"message":"OK","data":[],"deep":)";
        deep += QByteArray(100'000, '[') + QByteArray(100'000, ']') + "}";
        addRows("100,000 nested arrays", { TestHttpServer::response(200, deep) },
            QStringLiteral("nested deeper than 64 levels"));
        addRows("300 MB announced",
            { headOnly.left(headOnly.size() - 2) + "Content-Length: 300000000\r\n\r\n{" },
            QStringLiteral("larger than 8 MiB"));
        addRows("64 MiB without a length", { headOnly, 0, 0, 64 << 20 },
            QStringLiteral("larger than 8 MiB"));

        const QByteArray envelope = R"({"code":0,"message":"OK","data":[]})";
        // Whether the network layer reports the closed connection or hands the cut-short body
        // over as complete depends on how the bytes arrive; either way the request fails.
        addRows("closed mid-body", { chunkedHead + "40\r\n" + envelope.left(20) },
            QStringLiteral("closed|not JSON"));
        addRows("Content-Length longer than the body",
            { headOnly.left(headOnly.size() - 2) + "Content-Length: 100\r\n\r\n" + envelope },
            QStringLiteral("closed|ended after 36 of its 100 bytes"));
        addRows("garbage chunked encoding", { chunkedHead + "zz\r\n" + envelope + "\r\n0\r\n\r\n" },
            QStringLiteral("not JSON"));
        addRows("one byte a second", { TestHttpServer::response(200, envelope), 0, 1000 },
            QStringLiteral("no reply within 300 ms"));
        addRows("empty reply", { QByteArray() }, QStringLiteral("closed"));
        QByteArray headers;
        for (int i = 0; i < 1000; ++i)
            headers += "X-Filler-" + QByteArray::number(i) + ": " + QByteArray(20, 'x') + "\r\n";
        addRows("1,000 headers",
            { TestHttpServer::response(200, envelope, "application/json", headers) },
            QStringLiteral("or more than 100"));
    }
    void brokenReplies()
    {
        QFETCH(Request, request);
        QFETCH(ScriptedReply, reply);
        QFETCH(QString, expected);
        m_server.setHandler([reply](const RecordedRequest &) { return reply; });
        m_server.streamed = 0;
        const auto limit = expected.startsWith(u"no reply") ? 300ms : 10s;
        const QScopedValueRollback signInLimit(ApiTimeLimit::signIn, limit);
        const QScopedValueRollback branchListLimit(ApiTimeLimit::branchList, limit);
        const QScopedValueRollback lookupLimit(ApiTimeLimit::priceLookup, limit);
        const RequestEnd end = run(request, m_server.url());
        QVERIFY(end.failed);
        QVERIFY2(end.errorLine.size() > QByteArray(errorPrefix(request)).size(),
            "a failure without a description");
        QVERIFY2(end.errorLine.contains(QRegularExpression(expected)),
            qPrintable(end.errorLine.left(500)));
        if (request == Request::Lookup) {
            QCOMPARE(QLatin1StringView(errorPrefix(request)) + end.message, end.errorLine);
            QCOMPARE(end.outcome, limit == 300ms ? LookupOutcome::TimedOut : LookupOutcome::Failed);
        }
        // What the server managed to send before the client hung up: the body limit and the
        // socket buffers, not the whole stream.
        QVERIFY2(m_server.streamed < 32 << 20, QByteArray::number(m_server.streamed));
    }

    // A log line quotes the first few KiB of a long reply and says how long it was; the
    // lookup's message keeps the whole text.
    void longRepliesAreQuotedShortInLogs()
    {
        const QByteArray name(100'000, 'n');
        m_server.reply(TestHttpServer::response(200,
            "{\"code\":0,\"message\":\"OK\",\"data\":[{\"id\":1,\"name\":\"" + name + "\"}]}"));
        {
            LogCapture log;
            SavedData::baseUrl = m_server.url();
            QCOMPARE(waitForTask(BranchApi().branches()).value(0).name, QString::fromLatin1(name));
            QCOMPARE(log.lines().size(), 2);
            QVERIFY2(log.lines()[1].size() < 5000, QByteArray::number(log.lines()[1].size()));
            QVERIFY(log.lines()[1].endsWith(QStringLiteral("characters in all]")));
        }
        const QByteArray refusal = "{\"code\":7,\"message\":\"" + name + "\"}";
        m_server.reply(TestHttpServer::response(200, refusal));
        LogCapture log;
        const ItemLookupResult result = waitForTask(ItemRepository().scanBarcode("1"));
        QCOMPARE(result.message, QString::fromLatin1(refusal));
        QCOMPARE(log.lines().size(), 1);
        QVERIFY2(log.lines()[0].size() < 5000, QByteArray::number(log.lines()[0].size()));
        QVERIFY(
            log.lines()[0].contains(QStringLiteral("[%1 characters in all]").arg(refusal.size())));
    }

    // A lookup that gets no answer holds up nothing: a later scan shows its item at once, and
    // a stuck lookup after a completed one ends in its failure message instead of leaving the
    // earlier item on the card for ever.
    void stuckLookupOnTheCheckScreen()
    {
        const QScopedValueRollback lookupLimit(ApiTimeLimit::priceLookup, 1000ms);
        m_server.setHandler([](const RecordedRequest &request) {
            if (request.target.endsWith("=stuck"))
                return ScriptedReply { {}, 3'600'000 };
            return ScriptedReply { itemReply(request.target.split('=').last()) };
        });
        HomePageController controller;
        QSignalSpy finished(&controller, &HomePageController::lookupFinished);
        CheckScreenState *appearance = CheckScreenState::instance();

        controller.submit("stuck");
        controller.submit("milk");
        QVERIFY(finished.wait());
        QCOMPARE(finished.size(), 1); // the stuck one is still waiting
        QCOMPARE(appearance->currentItem().name, "milk");
        QVERIFY(QTest::qWaitFor([&] { return finished.size() == 2; }, 5000));
        QCOMPARE(appearance->currentItem().name, "milk");

        controller.submit("bread");
        QVERIFY(QTest::qWaitFor([&] { return finished.size() == 3; }, 5000));
        QCOMPARE(appearance->currentItem().name, "bread");
        controller.submit("stuck");
        QVERIFY(QTest::qWaitFor([&] { return finished.size() == 4; }, 5000));
        QVERIFY(!appearance->hasItem());
        QCOMPARE(appearance->searchMessage(), QStringLiteral("no reply within 1 s"));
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
