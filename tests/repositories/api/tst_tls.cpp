#include "log_capture.h"
#include "platform/app_identity.h"
#include "repositories/branch/branch_api.h"
#include "repositories/item/item_repository.h"
#include "repositories/sign_in/sign_in_api.h"
#include "settings/settings_store.h"
#include "test_http_server.h"
#include "utils/blocking_wait.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSslKey>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The requests over HTTPS against a local server whose certificate is self-signed: refused
// while nothing trusts it, accepted once the test trusts it as its own authority.
class TestTls : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QSslCertificate m_certificate;
    // The lookup's base address is fixed at its first read, so every case uses this server.
    TestHttpServer m_server;
    TestHttpServer m_plain;

    // Makes the certificate for 127.0.0.1 and its key with the openssl command. On Windows,
    // which has none, scripts/windows-test makes them so beforehand, in the folder it names.
    bool makeCertificate()
    {
#ifdef Q_OS_WIN
        const QDir made(qEnvironmentVariable("PRICE_CHECKER_TEST_FILES"));
        for (const char *name : { "cert.pem", "key.pem" }) {
            if (!made.exists(name) || !QFile::copy(made.filePath(name), m_dir.filePath(name)))
                return false;
        }
#else
        QProcess openssl;
        openssl.setWorkingDirectory(m_dir.path());
        openssl.start(QStringLiteral("openssl"),
            { "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                "-keyout", "key.pem", "-out", "cert.pem", "-days", "2", "-subj", "/CN=127.0.0.1",
                "-addext", "subjectAltName=IP:127.0.0.1" });
        if (!openssl.waitForFinished(60'000) || openssl.exitCode() != 0) {
            qWarning() << openssl.readAllStandardError();
            return false;
        }
#endif
        QFile cert(m_dir.filePath("cert.pem"));
        QFile key(m_dir.filePath("key.pem"));
        if (!cert.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly))
            return false;
        m_certificate = QSslCertificate(&cert, QSsl::Pem);
#ifdef Q_OS_WIN
        // scripts/windows-test makes an RSA key: wine's Schannel cannot serve with an EC one.
        const QSsl::KeyAlgorithm algorithm = QSsl::Rsa;
#else
        const QSsl::KeyAlgorithm algorithm = QSsl::Ec;
#endif
        m_server.useTls(m_certificate, QSslKey(&key, algorithm, QSsl::Pem));
        return !m_certificate.isNull();
    }

    void answer()
    {
        const QString plain = m_plain.url();
        m_server.setHandler([plain](const RecordedRequest &request) {
            if (request.target == "/signIn") {
                return ScriptedReply { TestHttpServer::response(200,
                    "{\"code\":0,\"message\":\"OK\",\"data\":{\"token\":\"t\",\"base_url_http\":"
                    "\"https://127.0.0.1/\"}}") };
            }
            if (request.target == "/branches") {
                return ScriptedReply { TestHttpServer::response(
                    200, "{\"data\":[{\"id\":9223372036854775807,\"name\":\"Main\"}]}") };
            }
            if (request.target.endsWith("=downgrade"))
                return ScriptedReply { TestHttpServer::redirect(302, plain.toUtf8() + "x") };
            return ScriptedReply { TestHttpServer::response(200,
                "{\"code\":0,\"message\":\"OK\",\"data\":{\"name\":\"Milk\",\"prices\":[]}}") };
        });
        m_plain.reply(TestHttpServer::response(200, "{}"));
    }

private slots:
    void initTestCase()
    {
        if (!QSslSocket::supportsSsl())
            QFAIL("no TLS backend: run scripts/setup");
        QVERIFY(m_dir.isValid());
        QVERIFY2(makeCertificate(), "no certificate: the openssl command could not make it");
        setApplicationIdentity();
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
        waitForTask(SettingsStore::instance().initialize());
        answer();
        qputenv("PRICE_CHECKER_SIGN_IN_URL", m_server.url().toUtf8());
        SavedData::strBaseUrl = m_server.url();
    }

    void untrustedCertificateFails()
    {
        LogCapture log;
        QCOMPARE(waitForTask(SignInApi().signIn("l", "o", "p")), SignInApi::Failed);
        QVERIFY(waitForTask(BranchApi().branches()).isEmpty());
        const ItemLookupResult lookup = waitForTask(ItemRepository().scanBarcode("1"));
        QVERIFY(!lookup.item);
        QVERIFY2(!lookup.message.isEmpty(), "a failure without a description");
        // A refused certificate is a failure of the network layer, worded on the screen as a
        // server that does not answer.
        QVERIFY(lookup.networkFailure);
        QCOMPARE(log.lines().size(), 4); // sign-in, branch address, branches, lookup
        QVERIFY(log.lines()[0].startsWith("sign_in_api --> signIn --> error --> "));
        QVERIFY(log.lines()[2].startsWith("branch_api --> branches --> error --> "));
        QCOMPARE(log.lines()[3], "item_api --> item --> error --> " + lookup.message);
        QVERIFY(m_server.requests.isEmpty()); // nothing got through the handshake
    }

    void trustedAuthoritySucceeds()
    {
        const QSslConfiguration before = QSslConfiguration::defaultConfiguration();
        QSslConfiguration trusting = before;
        trusting.addCaCertificate(m_certificate);
        QSslConfiguration::setDefaultConfiguration(trusting);

        QCOMPARE(waitForTask(SignInApi().signIn("l", "o", "p")), SignInApi::Accepted);
        QCOMPARE(SavedData::strToken, QStringLiteral("t"));
        SavedData::strBaseUrl = m_server.url();
        const QList<BranchRecord> branches = waitForTask(BranchApi().branches());
        QCOMPARE(branches.size(), 1);
        QCOMPARE(branches[0].id, std::numeric_limits<qint64>::max());
        const ItemLookupResult lookup = waitForTask(ItemRepository().scanBarcode("1"));
        QVERIFY2(lookup.item, qPrintable(lookup.message));
        QCOMPARE(lookup.item->name, QStringLiteral("Milk"));

        // Once on HTTPS, a redirect to plain HTTP is refused.
        const ItemLookupResult downgraded = waitForTask(ItemRepository().scanBarcode("downgrade"));
        QVERIFY(!downgraded.item);
        QVERIFY2(
            downgraded.message.contains("HTTPS to plain HTTP"), qPrintable(downgraded.message));
        QVERIFY(m_plain.requests.isEmpty());

        QSslConfiguration::setDefaultConfiguration(before);
    }
};

QTEST_GUILESS_MAIN(TestTls)
#include "tst_tls.moc"
