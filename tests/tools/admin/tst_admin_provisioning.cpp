#include "platform/app_identity.h"
#include "settings/settings_store.h"
#include "tasks/blocking_wait.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>
#include <nlohmann/json.hpp>

namespace
{
const QString backOffice = QStringLiteral(PC_BACKOFFICE_PROGRAM);
const QString admin = QStringLiteral(PC_ADMIN_PROGRAM);

struct Run {
    int exitCode;
    QString out;
    QString err;
};
} // namespace

// Provisioning a device from the command line against the real demo back office: the admin
// tool and the back office run as processes, and share this test's settings folder.
class TestAdminProvisioning : public QObject
{
    Q_OBJECT
    QProcess m_server;
    QString m_url;

    Run admin(const QStringList &args, const QByteArray &input = {})
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PRICE_CHECKER_SIGN_IN_URL"), m_url);
        process.setProcessEnvironment(env);
        process.start(::admin, args);
        process.write(input);
        process.closeWriteChannel();
        if (!process.waitForFinished(60000))
            qFatal("price-checker-admin did not finish");
        return { process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError()) };
    }

private slots:
    void initTestCase()
    {
        setApplicationIdentity();
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
        m_server.start(backOffice, { "--port", "0", "--quiet", "--password", "s3cret" });
        QVERIFY(m_server.waitForReadyRead(30000));
        const QString first = QString::fromUtf8(m_server.readLine()).trimmed();
        QVERIFY2(first.startsWith("listening on http://127.0.0.1:") && first.endsWith('/'),
            qPrintable(first));
        m_url = first.mid(QStringLiteral("listening on ").size());
    }
    void cleanupTestCase()
    {
        m_server.kill();
        m_server.waitForFinished();
    }

    void usage()
    {
        QCOMPARE(admin({ "sign-in", "--org", "demo" }).exitCode, 64);
        QCOMPARE(admin({ "lookup" }).exitCode, 64);
        const Run empty = admin({ "lookup", "" });
        QCOMPARE(empty.exitCode, 64);
        QVERIFY(empty.err.contains("BARCODE is from 1 to 256 characters"));
        QCOMPARE(admin({ "lookup", QString(257, u'1') }).exitCode, 64);
    }

    // Before any sign-in there is no server to ask, and the commands say so.
    void notSignedIn()
    {
        for (const QStringList &args :
            { QStringList { "lookup", "4603826693850" }, QStringList { "branches" } }) {
            const Run run = admin(args);
            QCOMPARE(run.exitCode, 5);
            QVERIFY2(run.err.startsWith("This device is not signed in"), qPrintable(run.err));
            QVERIFY(!run.err.contains("absolute"));
        }
    }

    void refusedAndUnknownBranch()
    {
        const Run refused = admin({ "sign-in", "--org", "demo", "--login", "demo" }, "wrong\n");
        QCOMPARE(refused.exitCode, 2);
        QVERIFY(!refused.err.contains("wrong"));

        const Run noBranch = admin(
            { "sign-in", "--org", "demo", "--login", "demo", "--branch", "99" }, "s3cret\n");
        QCOMPARE(noBranch.exitCode, 4);
        QVERIFY(noBranch.err.contains("Bozor Chilonzor"));
    }

    void signInSavesTheFirstBranch()
    {
        const Run run = admin({ "sign-in", "--org", "demo", "--login", "demo" }, "s3cret\n");
        QCOMPARE(run.exitCode, 0);
        QVERIFY(!(run.out + run.err).contains("s3cret"));

        waitForTask(SettingsStore::instance().initialize());
        QVERIFY(SavedData::isAuthenticated);
        QCOMPARE(SavedData::organisationId, QStringLiteral("demo"));
        QCOMPARE(SavedData::baseUrl, m_url);
        QCOMPARE(SavedData::branchId, 1);
        QCOMPARE(SavedData::branchName, QStringLiteral("Bozor Chilonzor"));
        QCOMPARE(SavedData::token.size(), 64);
        QVERIFY(!(run.out + run.err).contains(SavedData::token)); // masked in the log
        waitForTask(SettingsStore::instance().close());

        const Run chosen
            = admin({ "sign-in", "--org", "demo", "--login", "demo", "--branch", "3" }, "s3cret\n");
        QCOMPARE(chosen.exitCode, 0);
        QVERIFY(chosen.out.contains("Базар Самарканд"));
    }

    void branchesAndLookups()
    {
        const Run branches = admin({ "branches" });
        QCOMPARE(branches.exitCode, 0);
        QCOMPARE(branches.out.split('\n', Qt::SkipEmptyParts).size(), 4);
        QVERIFY(branches.out.startsWith("1\tBozor Chilonzor\t1\n"));

        const Run found = admin({ "lookup", "4603826693850" });
        QCOMPARE(found.exitCode, 0);
        const auto item = nlohmann::ordered_json::parse(found.out.toStdString());
        QCOMPARE(item.dump(),
            R"({"code":"4603826693850","message":"","item":{"name":"Молоко 3,2% 1 л","sku":"SKU-1001","prices":)"
            R"([{"name":"Розничная цена","value":12900.75,"text":"12,900.75"},)"
            R"({"name":"Оптовая цена","value":11900.0,"text":"11,900"}]}})");
        QVERIFY2(QRegularExpression("^ITEM FETCH\nitem 4603826693850: found in \\d+ ms\n$")
                     .match(found.err)
                     .hasMatch(),
            qPrintable(found.err));

        const Run unknown = admin({ "lookup", "0000000000000" });
        QCOMPARE(unknown.exitCode, 1);
        QCOMPARE(unknown.out,
            QStringLiteral(
                "{\"code\":\"000000000000\",\"message\":\"item_not_found\",\"item\":null}\n"));

        // A weighed label, as the screen reads it with the saved layouts: the item code asked
        // for, the pack's weight and its price (0.512 kg x 98,000).
        QCOMPARE(admin({ "set", "in-store-labels", "20-24:IIIIIWWwww:item" }).exitCode, 0);
        const Run weighed = admin({ "lookup", "2012345005129" });
        QCOMPARE(weighed.exitCode, 0);
        const auto label = nlohmann::ordered_json::parse(weighed.out.toStdString());
        QCOMPARE(QString::fromStdString(label["code"].get<std::string>()), "12345");
        QCOMPARE(QString::fromStdString(label["item"]["name"].get<std::string>()),
            QStringLiteral("Сыр Российский, 1 кг"));
        QCOMPARE(QString::fromStdString(label["pack"].dump()),
            QStringLiteral(R"({"weight":"0.512","price":"50,176"})"));
        QCOMPARE(admin({ "set", "in-store-labels" }).exitCode, 0);
    }

    // A service that takes the request and never answers: the sign-in ends at its time limit,
    // says which, and keeps the sign-in saved before. The sign-in service and the
    // organisation server time out in two runs side by side.
    void silentServersSaveNothing()
    {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        const QString silentUrl = QStringLiteral("http://127.0.0.1:%1/").arg(silent.serverPort());
        QProcess otherBackOffice;
        otherBackOffice.start(backOffice,
            { "--port", "0", "--quiet", "--password", "s3cret", "--base-url", silentUrl });
        QVERIFY(otherBackOffice.waitForReadyRead(30000));
        const QString otherUrl = QString::fromUtf8(otherBackOffice.readLine())
                                     .trimmed()
                                     .mid(QStringLiteral("listening on ").size());

        QProcess toSilentSignIn;
        QProcess toSilentServer;
        const auto start = [&](QProcess &process, const QString &signInUrl) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("PRICE_CHECKER_SIGN_IN_URL"), signInUrl);
            process.setProcessEnvironment(env);
            process.start(::admin, { "sign-in", "--org", "demo", "--login", "demo" });
            process.write("s3cret\n");
            process.closeWriteChannel();
        };
        start(toSilentSignIn, silentUrl);
        start(toSilentServer, otherUrl);
        QVERIFY(toSilentSignIn.waitForFinished(60000));
        QVERIFY(toSilentServer.waitForFinished(60000));
        otherBackOffice.kill();
        otherBackOffice.waitForFinished();

        QCOMPARE(toSilentSignIn.exitCode(), 3);
        QCOMPARE(QString::fromUtf8(toSilentSignIn.readAllStandardError()).section('\n', -2),
            QStringLiteral("The sign-in service did not answer within 30 s. Nothing was saved.\n"));
        QCOMPARE(toSilentServer.exitCode(), 3);
        QCOMPARE(QString::fromUtf8(toSilentServer.readAllStandardError()).section('\n', -2),
            QStringLiteral("The organisation server did not list its branches within 30 s. "
                           "Nothing was saved.\n"));

        waitForTask(SettingsStore::instance().initialize());
        QCOMPARE(SavedData::baseUrl, m_url);
        QCOMPARE(SavedData::branchId, 3);
        waitForTask(SettingsStore::instance().close());
    }

    void serverDown()
    {
        cleanupTestCase();
        const Run lookup = admin({ "lookup", "4603826693850" });
        QCOMPARE(lookup.exitCode, 1);
        const auto result = nlohmann::ordered_json::parse(lookup.out.toStdString());
        QVERIFY(result["item"].is_null());
        QVERIFY(!result["message"].get<std::string>().empty());
        QCOMPARE(admin({ "sign-in", "--org", "demo", "--login", "demo" }, "s3cret\n").exitCode, 3);
    }
};

QTEST_GUILESS_MAIN(TestAdminProvisioning)
#include "tst_admin_provisioning.moc"
