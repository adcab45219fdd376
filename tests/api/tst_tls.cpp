#include "api/branch/branch_api.h"
#include "api/item/item_repository.h"
#include "api/sign_in/sign_in_api.h"
#include "log_capture.h"
#include "platform/app_identity.h"
#include "settings/settings_store.h"
#include "tasks/blocking_wait.h"
#include "test_http_server.h"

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
// On Linux the server is the test's own. On Windows scripts/windows-test runs it on the Linux
// side, as a shop's server would be (wine's Schannel cannot serve a handshake to itself): the
// certificate, the servers' addresses and the requests they read are files in the folder
// PRICE_CHECKER_TEST_FILES names.
class TestTls : public QObject
{
    Q_OBJECT
    QSslCertificate m_certificate;

#ifdef Q_OS_WIN
    static QString madeFile(const char *name)
    {
        return QDir(qEnvironmentVariable("PRICE_CHECKER_TEST_FILES")).filePath(name);
    }
    static QByteArray readMade(const char *name)
    {
        QFile file(madeFile(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
    }
    // The requests the server of that kind ("tls" or "plain") has read so far.
    static QList<QByteArray> requestsTo(const QByteArray &kind)
    {
        QList<QByteArray> targets;
        for (const QByteArray &line : readMade("requests.txt").split('\n')) {
            if (line.startsWith(kind + ' '))
                targets.append(line.mid(kind.size() + 1));
        }
        return targets;
    }
    QString tlsUrl() const
    {
        return QString::fromUtf8(readMade("tls_url"));
    }
    QList<QByteArray> tlsRequests() const
    {
        return requestsTo("tls");
    }
    QList<QByteArray> plainRequests() const
    {
        return requestsTo("plain");
    }

    bool makeCertificate()
    {
        QFile cert(madeFile("cert.pem"));
        if (!cert.open(QIODevice::ReadOnly))
            return false;
        m_certificate = QSslCertificate(&cert, QSsl::Pem);
        return !m_certificate.isNull() && !tlsUrl().isEmpty()
            && QFile::exists(madeFile("requests.txt"));
    }
    void answer() { }
#else
    QTemporaryDir m_dir;
    // The lookup's base address is fixed at its first read, so every case uses this server.
    TestHttpServer m_server;
    TestHttpServer m_plain;

    QString tlsUrl() const
    {
        return m_server.url();
    }
    QList<QByteArray> tlsRequests() const
    {
        return targets(m_server.requests);
    }
    QList<QByteArray> plainRequests() const
    {
        return targets(m_plain.requests);
    }
    static QList<QByteArray> targets(const QList<RecordedRequest> &requests)
    {
        QList<QByteArray> list;
        for (const RecordedRequest &request : requests)
            list.append(request.target);
        return list;
    }

    // Makes the certificate for 127.0.0.1 and its key with the openssl command.
    bool makeCertificate()
    {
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
        QFile cert(m_dir.filePath("cert.pem"));
        QFile key(m_dir.filePath("key.pem"));
        if (!cert.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly))
            return false;
        m_certificate = QSslCertificate(&cert, QSsl::Pem);
        m_server.useTls(m_certificate, QSslKey(&key, QSsl::Ec, QSsl::Pem));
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
#endif

private slots:
    void initTestCase()
    {
        if (!QSslSocket::supportsSsl())
            QFAIL("no TLS backend: run scripts/setup");
        QVERIFY2(makeCertificate(),
            "no certificate or server (made by openssl, or on Windows by "
            "scripts/windows-test)");
        setApplicationIdentity();
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
        waitForTask(SettingsStore::instance().initialize());
        answer();
        qputenv("PRICE_CHECKER_SIGN_IN_URL", tlsUrl().toUtf8());
        SavedData::baseUrl = tlsUrl();
    }

    void untrustedCertificateFails()
    {
        LogCapture log;
        QCOMPARE(waitForTask(SignInApi().signIn("l", "o", "p")), SignInApi::Failed);
        QVERIFY(waitForTask(BranchApi().branches()).isEmpty());
        const ItemLookupResult lookup = waitForTask(ItemRepository().scanBarcode("1"));
        QVERIFY(!lookup.item);
        // Refused for its certificate, not broken off for another reason.
        QVERIFY2(lookup.message.contains("certificate"), qPrintable(lookup.message));
        // A refused certificate is a failure of the network layer, worded on the screen as a
        // server that does not answer.
        QVERIFY2(lookup.networkFailure, qPrintable(lookup.message));
        QCOMPARE(log.lines().size(), 4); // sign-in, branch address, branches, lookup
        QVERIFY(log.lines()[0].startsWith("sign_in_api --> signIn --> error --> "));
        QVERIFY(log.lines()[2].startsWith("branch_api --> branches --> error --> "));
        QCOMPARE(log.lines()[3], "item_api --> item --> error --> " + lookup.message);
        QVERIFY(tlsRequests().isEmpty()); // nothing got through the handshake
    }

    void trustedAuthoritySucceeds()
    {
        const QSslConfiguration before = QSslConfiguration::defaultConfiguration();
        QSslConfiguration trusting = before;
        trusting.addCaCertificate(m_certificate);
        QSslConfiguration::setDefaultConfiguration(trusting);

        QCOMPARE(waitForTask(SignInApi().signIn("l", "o", "p")), SignInApi::Accepted);
        QCOMPARE(SavedData::token, QStringLiteral("t"));
        SavedData::baseUrl = tlsUrl();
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
        QVERIFY(plainRequests().isEmpty());

        QSslConfiguration::setDefaultConfiguration(before);
    }
};

QTEST_GUILESS_MAIN(TestTls)
#include "tst_tls.moc"
