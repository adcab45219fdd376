#include "api/api.h"
#include "api/item/item_repository.h"
#include "log_capture.h"
#include "settings/settings_store.h"
#include "tasks/blocking_wait.h"
#include "test_http_server.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QTest>

namespace
{
// The public JSON parsing cases, kept outside the repository beside it (or where
// PRICE_CHECKER_SHARED_DATA says, for a checkout that is not beside it).
const QString suiteDir
    = qEnvironmentVariable("PRICE_CHECKER_SHARED_DATA", QStringLiteral(PC_SHARED_DATA_DIR))
    + QStringLiteral("/JSONTestSuite/test_parsing");

// Failures of reading the reply as JSON, as opposed to the envelope rules that follow.
bool notReadAsJson(const QString &message)
{
    return message.startsWith(u"the reply is not JSON")
        || message.startsWith(u"the reply is not valid UTF-8")
        || message.startsWith(u"the reply is nested deeper");
}
} // namespace

// Each parsing case of the public JSON test suite as the body of a lookup reply: the ones that
// must be refused end in a failure with a description, the ones that must be accepted are read
// as JSON (then judged by the envelope), and none crashes or hangs.
class TestJsonTestSuite : public QObject
{
    Q_OBJECT
    TestHttpServer m_server;
    QByteArray m_body;

private slots:
    void initTestCase()
    {
        // Missing cases fail the run: a check that never ran is no pass. Only an explicit
        // PRICE_CHECKER_SKIP_JSON_SUITE=1 leaves them out.
        if (!QDir(suiteDir).exists()) {
            if (qEnvironmentVariable("PRICE_CHECKER_SKIP_JSON_SUITE") == u"1")
                QSKIP("PRICE_CHECKER_SKIP_JSON_SUITE=1 leaves the JSON test suite out");
            QFAIL(qPrintable(QStringLiteral("JSONTestSuite not found at %1").arg(suiteDir)));
        }
        SavedData::baseUrl = m_server.url();
        m_server.setHandler([this](const RecordedRequest &) {
            return ScriptedReply { TestHttpServer::response(200, m_body) };
        });
    }

    void parsingCases_data()
    {
        QTest::addColumn<QString>("file");
        const QStringList files = QDir(suiteDir).entryList({ "*.json" }, QDir::Files, QDir::Name);
        QVERIFY(files.size() > 300);
        for (const QString &file : files)
            QTest::newRow(qPrintable(file)) << file;
    }
    void parsingCases()
    {
        QFETCH(QString, file);
        QFile f(QDir(suiteDir).filePath(file));
        QVERIFY(f.open(QIODevice::ReadOnly));
        m_body = f.readAll();
        LogCapture log;
        const ItemLookupResult result = waitForTask(ItemRepository().scanBarcode("1"));
        if (file.startsWith(u"n_")) {
            QVERIFY(!result.item);
            QVERIFY2(notReadAsJson(result.message), qPrintable(result.message.left(300)));
            QCOMPARE(log.lines().value(0), "item_api --> item --> error --> " + result.message);
        } else if (file.startsWith(u"y_")) {
            QVERIFY2(!notReadAsJson(result.message), qPrintable(result.message.left(300)));
        }
        // i_ cases may go either way; getting here without a crash is what counts.
    }
};

QTEST_GUILESS_MAIN(TestJsonTestSuite)
#include "tst_json_test_suite.moc"
