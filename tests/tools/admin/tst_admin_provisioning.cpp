#include "platform/app_identity.h"
#include "settings/settings_store.h"
#include "tasks/blocking_wait.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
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
            R"({"message":"","item":{"name":"Молоко 3,2% 1 л","sku":"SKU-1001","prices":)"
            R"([{"name":"Розничная цена","value":12900.75,"text":"12,900.75"},)"
            R"({"name":"Оптовая цена","value":11900.0,"text":"11,900"}]}})");
        QCOMPARE(found.err, QStringLiteral("ITEM FETCH\n"));

        const Run unknown = admin({ "lookup", "0000000000000" });
        QCOMPARE(unknown.exitCode, 1);
        QCOMPARE(unknown.out, QStringLiteral("{\"message\":\"item_not_found\",\"item\":null}\n"));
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
