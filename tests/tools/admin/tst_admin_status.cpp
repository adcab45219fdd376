#include "admin_process.h"
#include "api/api_exchange.h"
#include "api_fixture.h"
#include "app/startup.h"
#include "log/debug_log.h"
#include "platform/app_identity.h"
#include "settings/settings_store.h"
#include "single_instance/instance_guard.h"
#include "test_http_server.h"
#ifndef Q_OS_WIN
#include "unwritable_settings.h"
#endif
#include "tasks/blocking_wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QStandardPaths>
#include <QTest>
#include <nlohmann/json.hpp>

namespace
{
using Json = nlohmann::json;

const QString token = QStringLiteral("tok-5f3a9c-secret");

QByteArray branchesReply()
{
    return TestHttpServer::response(200, apiFixture("two_branches"));
}

// Saves a complete sign-in as the kiosk's sign-in pages do.
void saveSignIn(const QString &baseUrl)
{
    auto &hive = SettingsStore::instance();
    waitForTask(hive.saveStrToken(token));
    waitForTask(hive.saveStrOrgID(QStringLiteral("org 7")));
    waitForTask(hive.saveStrBaseURL(baseUrl));
    waitForTask(hive.saveBranchId(7));
    waitForTask(hive.saveStrBranchName(QStringLiteral("Chilonzor")));
    waitForTask(hive.saveIsAuthenticated());
}

// JSON values compared as their text, which QTest can show.
#define QCOMPARE_JSON(actual, expected)                                                            \
    QCOMPARE(QString::fromStdString((actual).dump()), QString::fromStdString(Json(expected).dump()))

Json parse(const AdminRun &run)
{
    return Json::parse(run.out.toStdString(), nullptr, false);
}
} // namespace

// price-checker-admin status, as support runs it beside a kiosk: the device's state, whether
// its server answers the branch list request, and an exit code for scripts.
class TestAdminStatus : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { setApplicationIdentity(); }

    void init() { QDir(SettingsStore::settingsDirectory()).removeRecursively(); }

    // How the kiosk's latest start draws, as its log says: a fallback shows here.
    void sceneGraphOfTheLatestStart()
    {
        QDir().mkpath(QFileInfo(logFilePath()).absolutePath());
        QFile log(logFilePath());
        QVERIFY(log.open(QIODevice::WriteOnly));
        log.write("2027-01-02T10:00:00.000+00:00 price-checker 1.0 started\n"
                  "2027-01-02T10:00:00.100+00:00 scene graph: hardware (graphics adapter)\n"
                  "2027-01-02T11:00:00.000+00:00 price-checker 1.0 started\n"
                  "2027-01-02T11:00:00.900+00:00 scene graph: software (the hardware scene "
                  "graph cannot draw: a #ff00ff rectangle came out as #ffffff)\n"
                  "2027-01-02T11:00:01.000+00:00 barcode: 4780001\n");
        log.close();
        const Json status = parse(runAdmin({ QStringLiteral("status") }));
        QCOMPARE_JSON(status["scene_graph"],
            "software (the hardware scene graph cannot draw: a #ff00ff rectangle came out as "
            "#ffffff)");
    }

    void notSignedIn()
    {
        const AdminRun run = runAdmin({ QStringLiteral("status") });
        QCOMPARE(run.exitCode, 1);
        Json status = parse(run);
        QVERIFY2(status.is_object(), run.out);
        QCOMPARE_JSON(status["version"], applicationVersion().toStdString());
        QCOMPARE_JSON(status["settings_folder"],
            QDir::toNativeSeparators(
                QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                .toStdString());
        QCOMPARE_JSON(status["signed_in"], false);
        QCOMPARE_JSON(status["token_present"], false);
        QCOMPARE_JSON(status["idle_seconds"], 60);
        QCOMPARE_JSON(status["org_id"], "");
        QCOMPARE_JSON(status["kiosk_running"], false);
        QVERIFY(status["scene_graph"].is_null()); // no kiosk.log yet
        QVERIFY(status["links"].is_array());
        QVERIFY(status["server"].is_null());
        QCOMPARE_JSON(status["must_sign_in_again"], false);
    }

    // A damaged settings file is repaired in the copy that status reads, as the kiosk would
    // repair it; the box store's line about it goes to standard error, so that standard output
    // is the JSON alone, and the file itself is left as it is.
    void damagedSettingsStillGiveJson()
    {
        const QString folder = SettingsStore::settingsDirectory();
        QVERIFY(QDir().mkpath(folder));
        QFile file(folder + QStringLiteral("/zelt_price_checker_box.zbox"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not an entry at all");
        file.close();
        const AdminRun run = runAdmin({ QStringLiteral("status") });
        QCOMPARE(run.exitCode, 1);
        const Json status = parse(run);
        QVERIFY2(status.is_object(), run.out);
        QCOMPARE_JSON(status["signed_in"], false);
        QVERIFY2(run.err.contains("Recovering corrupted box.\n"), run.err);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("not an entry at all"));
    }

#ifndef Q_OS_WIN
    // Settings this user cannot change read fine from a copy, but the kiosk could not start on
    // them: status says so with the kiosk's sentence, and keeps the file as it is. The same
    // for the compaction file an interrupted compaction leaves, which the kiosk would take as
    // its data file.
    void unwritableSettingsAreReported_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("the data file") << QStringLiteral("zelt_price_checker_box.zbox");
        QTest::newRow("the compaction file, alone")
            << QStringLiteral("zelt_price_checker_box.zboxc");
    }

    void unwritableSettingsAreReported()
    {
        QFETCH(QString, fileName);
        waitForTask(SettingsStore::instance().initialize());
        saveSignIn(QStringLiteral("http://127.0.0.1:1/"));
        waitForTask(SettingsStore::instance().close());
        const QString folder = SettingsStore::settingsDirectory();
        const QString data = folder + u'/' + fileName;
        const QString written = folder + QStringLiteral("/zelt_price_checker_box.zbox");
        if (data != written)
            QVERIFY(QFile::rename(written, data));
        QFile file(data);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        QVERIFY(unwritable_settings::prepare(folder, data));

        const AdminRun run = runAdmin(
            {}, unwritable_settings::command(adminProgram(), { QStringLiteral("status") }));
        QCOMPARE(run.exitCode, 1);
        const Json status = parse(run);
        QVERIFY2(status.is_object(), run.out + run.err);
        QCOMPARE_JSON(status["settings_error"],
            ("the settings file cannot be written by this user: Cannot open " + data
                + ": Permission denied")
                .toStdString());
        QCOMPARE_JSON(status["signed_in"], false);
        QCOMPARE_JSON(status["org_id"], "org 7");
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }
#endif

    // Signed in, with the settings held open by a running kiosk (here this process, which also
    // holds the single-instance lock): the settings are read all the same, the server is asked
    // for its branches with the saved token, and the token never shows.
    void signedIn_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("answers");
        QTest::addColumn<bool>("signInAgain");
        QTest::newRow("server answers") << "up" << 0 << true << false;
        QTest::newRow("server down") << "down" << 3 << false << false;
        QTest::newRow("server answers nonsense") << "nonsense" << 3 << false << false;
        QTest::newRow("server silent: the time limit") << "silent" << 3 << false << false;
        QTest::newRow("token refused: HTTP 401") << "401" << 3 << false << true;
        QTest::newRow("token refused: code 403 in the reply") << "403" << 3 << false << true;
        QTest::newRow("another refusal") << "refusal" << 3 << false << false;
    }

    void signedIn()
    {
        QFETCH(QString, server);
        QFETCH(int, exitCode);
        QFETCH(bool, answers);
        QFETCH(bool, signInAgain);
        TestHttpServer http;
        const QHash<QString, QByteArray> replies {
            { "nonsense", TestHttpServer::response(200, "<html>") },
            { "401", TestHttpServer::response(401, R"({"code":10002,"message":"Unauthorized"})") },
            { "403", TestHttpServer::response(200, R"({"code":403,"message":"no token"})") },
            { "refusal", TestHttpServer::response(400, R"({"code":7,"message":"closed"})") },
        };
        http.reply(replies.value(server, branchesReply()));
        if (server == u"silent") {
            // Takes the request and never answers.
            http.setHandler([](const RecordedRequest &) { return ScriptedReply { {}, 3600000 }; });
        }
        const QString baseUrl = http.url();
        if (server == u"down")
            http.close();

        waitForTask(SettingsStore::instance().initialize());
        saveSignIn(baseUrl);
        waitForTask(SettingsStore::instance().saveIdleSeconds(15));
        QLockFile kioskLock(InstanceGuard::lockFilePath(singleInstanceGuardName));
        QVERIFY(kioskLock.tryLock(0));
        const AdminRun run = runAdmin({ QStringLiteral("status") });
        kioskLock.unlock();
        waitForTask(SettingsStore::instance().close());

        QCOMPARE(run.exitCode, exitCode);
        Json status = parse(run);
        QVERIFY2(status.is_object(), run.out);
        QCOMPARE_JSON(status["signed_in"], true);
        QCOMPARE_JSON(status["org_id"], "org 7");
        QCOMPARE_JSON(status["branch_id"], 7);
        QCOMPARE_JSON(status["branch_name"], "Chilonzor");
        QCOMPARE_JSON(status["base_url"], baseUrl.toStdString());
        QCOMPARE_JSON(status["token_present"], true);
        QCOMPARE_JSON(status["idle_seconds"], 15);
        QCOMPARE_JSON(status["kiosk_running"], true);
        QCOMPARE_JSON(status["must_sign_in_again"], signInAgain);
        Json check = status["server"];
        QCOMPARE_JSON(check["answers"], answers);
        QVERIFY(check["ms"].is_number_integer());
        if (answers) {
            QCOMPARE_JSON(check["branches"], 2);
            QCOMPARE(http.requests.size(), 1);
            QCOMPARE(http.requests[0].target, QByteArray("/branches"));
            QVERIFY(http.requests[0].value("Authorization").contains(token.toUtf8()));
        } else {
            QVERIFY(!check["error"].get<std::string>().empty());
        }
        QCOMPARE_JSON(check["limit_ms"], ApiTimeLimit::branchList.count());
        if (server == u"silent")
            QCOMPARE_JSON(check["error"], "no reply within 30 s");
        QVERIFY(!run.out.contains(token.toUtf8()));
        QVERIFY(!run.err.contains(token.toUtf8()));

        // Nothing of the settings stays locked: the kiosk can open them at once.
        waitForTask(SettingsStore::instance().initialize());
        waitForTask(SettingsStore::instance().close());
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    TestAdminStatus test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_admin_status.moc"
