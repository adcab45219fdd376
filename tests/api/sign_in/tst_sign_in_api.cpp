#include "api/sign_in/sign_in_api.h"
#include "log_capture.h"
#include "platform/app_identity.h"
#include "settings/settings_store.h"
#include "tasks/blocking_wait.h"
#include "test_http_server.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace
{
const QByteArray token = "s3cr3t-t0ken";

// JSON written with single quotes, which read better in C++ string literals.
QByteArray j(const char *text)
{
    return QByteArray(text).replace('\'', '"');
}

int signIn(const TestHttpServer &server, const QString &orgId = QStringLiteral("org 1"))
{
    qputenv("PRICE_CHECKER_SIGN_IN_URL", server.url().toUtf8()); // trailing "/" is dropped
    return waitForTask(
        SignInApi().signIn(QStringLiteral("Логин"), orgId, QStringLiteral("pa\"ss")));
}
} // namespace

// The sign-in: its three results, the body and headers it sends, and its log lines.
class TestSignInApi : public QObject
{
    Q_OBJECT

    // What was saved, as the box reads back (not only the in-memory mirror).
    static QStringList saved()
    {
        QStringList values;
        for (const auto &[key, value] : SavedData::asMap()) {
            if (key == u"str_token" || key == u"str_org_id" || key == u"base_url")
                values << value.toString();
        }
        return values;
    }

private slots:
    void initTestCase()
    {
        setApplicationIdentity();
        // A fresh installation at every run.
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
        waitForTask(SettingsStore::instance().initialize());
    }
    void addressFromBuildOrEnvironment()
    {
        qunsetenv("PRICE_CHECKER_SIGN_IN_URL");
        QCOMPARE(SignInApi::address(), QStringLiteral(PRICE_CHECKER_SIGN_IN_BASE "/signIn"));
        qputenv("PRICE_CHECKER_SIGN_IN_URL", "http://127.0.0.1:8085");
        QCOMPARE(SignInApi::address(), QStringLiteral("http://127.0.0.1:8085/signIn"));
    }

    void acceptedOnTheWire()
    {
        TestHttpServer server;
        // (moc misreads raw strings that end in a quotation mark, hence the escapes)
        server.reply(TestHttpServer::response(200,
            "{\"code\":0,\"message\":\"OK\",\"data\":{\"token\":\"" + token
                + "\",\"base_url_http\":\"http://127.0.0.1:9/\",\"org_id\":\"other\"}}"));
        LogCapture log;
        QCOMPARE(signIn(server), 1);

        QCOMPARE(server.requests.size(), 1);
        const RecordedRequest &request = server.requests[0];
        QCOMPARE(request.method, "POST");
        QCOMPARE(request.target, "/signIn");
        QCOMPARE(request.body,
            QStringLiteral("{\"org_id\":\"org 1\",\"login\":\"Логин\",\"password\":\"pa\\\"ss\"}")
                .toUtf8());
        QCOMPARE(request.values("Content-Type"),
            QList<QByteArray> { "application/json; charset=utf-8" });
        // A fresh installation: nothing saved yet.
        QCOMPARE(request.values("OrgID"), QList<QByteArray> { "" });
        QCOMPARE(request.values("Authorization"), QList<QByteArray> { "" });
        QCOMPARE(request.value("Branch"), "0");

        // Taken at once for the branch list; saved only with the branch, in one write, in key
        // order of the box: base address, token, organisation ID as typed.
        QCOMPARE(SavedData::token, token);
        QCOMPARE(SavedData::organisationId, QStringLiteral("org 1"));
        QCOMPARE(SavedData::baseUrl, QStringLiteral("http://127.0.0.1:9/"));
        QCOMPARE(saved(), QStringList({ "", "", "" }));
        waitForTask(SettingsStore::instance().saveBranch(1, QStringLiteral("b"), 1));
        QCOMPARE(saved(), QStringList({ "http://127.0.0.1:9/", token, "org 1" }));

        QCOMPARE(log.lines().size(), 1);
        QVERIFY(!log.lines()[0].contains(QString::fromLatin1(token)));
        QVERIFY(log.lines()[0].contains("\"base_url_http\":\"http://127.0.0.1:9/\""));
    }

    void results_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("lastLogStart");
        QTest::addColumn<int>("logLines");
        const auto ok = [](const QByteArray &data) {
            return TestHttpServer::response(
                200, j("{'code':0,'message':'OK','data':") + data + "}");
        };
        QTest::newRow("empty token") << ok(j("{'token':'','base_url_http':'http://h/'}")) << 1
                                     << QStringLiteral("{\"code\":0") << 1;
        QTest::newRow("no base address")
            << ok(j("{'token':'t'}")) << 1 << QStringLiteral("{\"code\":0") << 1;
        QTest::newRow("token null") << ok(j("{'token':null,'base_url_http':'http://h/'}")) << 1
                                    << QStringLiteral("{\"code\":0") << 1;
        QTest::newRow("token a number")
            << ok(j("{'token':5,'base_url_http':'http://h/'}")) << 3
            << QStringLiteral("sign_in_api --> signIn --> error --> ") << 2;
        QTest::newRow("data not object")
            << ok(j("['t']")) << 3 << QStringLiteral("sign_in_api --> signIn --> error --> ") << 2;
        QTest::newRow("no data") << TestHttpServer::response(200, j("{'code':0,'message':'OK'}"))
                                 << 3 << QStringLiteral("sign_in_api --> signIn --> error --> ")
                                 << 2;
        QTest::newRow("refused") << TestHttpServer::response(
            401, j("{'code':1,'message':'Неверный пароль'}"), "application/json; charset=utf-8")
                                 << 2
                                 << QString::fromUtf8(j("sign_in_api --> signIn --> response --> "
                                                        "{'code':1,'message':'Неверный пароль'}"))
                                 << 1;
        QTest::newRow("refused, us-ascii above 127")
            << TestHttpServer::response(200, "{\"code\":1,\"message\":\"\xC3\xA9\"}",
                   "application/json; charset=US-ASCII")
            << 3 << QStringLiteral("sign_in_api --> signIn --> error --> ") << 1;
        QTest::newRow("html page") << TestHttpServer::response(200, "<html/>", "text/html") << 3
                                   << QStringLiteral("sign_in_api --> signIn --> error --> ") << 1;
    }
    void results()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, result);
        QFETCH(QString, lastLogStart);
        QFETCH(int, logLines);
        TestHttpServer server;
        server.reply(reply);
        const QStringList before = saved();
        LogCapture log;
        QCOMPARE(signIn(server, QStringLiteral("never saved")), result);
        QCOMPARE(saved(), before);
        QCOMPARE(log.lines().size(), logLines);
        QVERIFY2(log.lines().last().startsWith(lastLogStart), qPrintable(log.lines().last()));
    }

    // The password never follows a redirect to another origin.
    void redirectToAnotherOriginFails_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("307") << 307;
        QTest::newRow("308") << 308;
    }
    void redirectToAnotherOriginFails()
    {
        QFETCH(int, status);
        TestHttpServer elsewhere;
        elsewhere.reply(TestHttpServer::response(200, R"({"code":0,"message":"OK"})"));
        TestHttpServer server;
        server.reply(TestHttpServer::redirect(status, elsewhere.url().toUtf8() + "signIn"));
        LogCapture log;
        QCOMPARE(signIn(server), 3);
        QVERIFY(elsewhere.requests.isEmpty());
        QCOMPARE(log.lines().size(), 1);
        QVERIFY2(log.lines()[0].startsWith("sign_in_api --> signIn --> error --> redirect"),
            qPrintable(log.lines()[0]));
    }

#ifndef Q_OS_WIN
    // A token that cannot be sealed fails the sign-in and saves nothing: the new server is never
    // asked with the old token, nor the old one with the new address.
    void unsealableTokenFailsTheSignIn()
    {
        TestHttpServer server;
        server.reply(TestHttpServer::response(200,
            "{\"code\":0,\"message\":\"OK\",\"data\":{\"token\":\"old-token\","
            "\"base_url_http\":\"http://127.0.0.1:9/\"}}"));
        QCOMPARE(signIn(server), SignInApi::Accepted);
        waitForTask(SettingsStore::instance().saveBranch(1, QStringLiteral("b"), 1));
        const QStringList before = saved();
        QCOMPARE(before, QStringList({ "http://127.0.0.1:9/", "old-token", "org 1" }));

        // The key's folder cannot be made: a file stands in its place.
        QTemporaryDir config;
        QVERIFY(config.isValid());
        QFile blocker(config.filePath(QCoreApplication::organizationName()));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        server.reply(TestHttpServer::response(200,
            "{\"code\":0,\"message\":\"OK\",\"data\":{\"token\":\"new-token\","
            "\"base_url_http\":\"http://127.0.0.1:10/\"}}"));
        LogCapture log;
        const int result = signIn(server, QStringLiteral("org 2"));
        if (configHome.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", configHome);
        QCOMPARE(result, SignInApi::Failed);
        QCOMPARE(saved(), before);
        QCOMPARE(SavedData::token, QStringLiteral("old-token"));
        QCOMPARE(SavedData::baseUrl, QStringLiteral("http://127.0.0.1:9/"));
        const QString expected = QStringLiteral(
            "sign_in_api --> signIn --> error --> the access token cannot be sealed on this "
            "device, so the sign-in is not saved: token key: cannot create its folder");
        QVERIFY2(log.lines().contains(expected), qPrintable(log.lines().join(u'\n')));
        for (const QString &line : log.lines())
            QVERIFY(!line.contains(QStringLiteral("new-token")));
    }
#endif

    void serviceDown()
    {
        quint16 port;
        {
            TestHttpServer gone;
            port = gone.port();
        }
        qputenv("PRICE_CHECKER_SIGN_IN_URL",
            QByteArray("http://127.0.0.1:") + QByteArray::number(port));
        LogCapture log;
        QCOMPARE(waitForTask(SignInApi().signIn("l", "o", "p")), SignInApi::Failed);
        QCOMPARE(log.lines().size(), 1);
        QVERIFY(log.lines()[0].startsWith("sign_in_api --> signIn --> error --> "));
    }
};

QTEST_GUILESS_MAIN(TestSignInApi)
#include "tst_sign_in_api.moc"
