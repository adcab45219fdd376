#include "api_fixture.h"
#include "repositories/item/item_repository.h"
#include "repositories/item/scanned_code.h"
#include "settings/settings_store.h"
#include "test_http_server.h"
#include "utils/blocking_wait.h"

#include <QHash>
#include <QTest>

namespace
{
const QString gs(QChar(29));
// A marking code of a dairy product: GTIN, serial, then after a separator the crypto tail.
const QString marking = QStringLiteral("0104603826693850215Qbag!") + gs + QStringLiteral("93Zjqw");

QByteArray found(const QByteArray &name)
{
    return TestHttpServer::response(200,
        R"({"code":0,"message":"OK","data":{"name":")" + name + R"(","sku":"S","prices":[]}})");
}
} // namespace

// Which code a scan is asked for by, and the one extra request for the other form of a UPC-A
// or a 0-led EAN-13.
class TestScannedCode : public QObject
{
    Q_OBJECT
    TestHttpServer m_server;
    // Reply per code asked for; any other code is not found.
    QHash<QString, QByteArray> m_replies;

    QStringList askedFor() const { return askedBarcodes(m_server.requests); }

private slots:
    void initTestCase()
    {
        SavedData::strBaseUrl = m_server.url();
        SavedData::strToken = QStringLiteral("tok");
        m_server.setHandler([this](const RecordedRequest &request) {
            return ScriptedReply { m_replies.value(askedBarcode(request), notFoundReply()) };
        });
    }
    void init() { m_server.requests.clear(); }

    void lookupCodes_data()
    {
        QTest::addColumn<QString>("scanned");
        QTest::addColumn<QString>("lookedUp");
        const QString ean = QStringLiteral("4603826693850");

        QTest::newRow("EAN-13 as it is") << ean << ean;
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("text code") << QStringLiteral("SKU-1001") << QStringLiteral("SKU-1001");
        QTest::newRow("marking code") << marking << ean;
        for (const char *identifier : { "]d2", "]C1", "]Q3", "]e0", "]J1" })
            QTest::addRow("symbology identifier %s", identifier)
                << QString::fromLatin1(identifier) + marking << ean;
        QTest::newRow("leading GS") << gs + marking << ean;
        QTest::newRow("identifier and leading GS") << "]d2" + gs + marking << ean;
        QTest::newRow("GTIN alone") << QStringLiteral("0104603826693850") << ean;
        QTest::newRow("GS1-128 label: GTIN, expiry, batch")
            << "]C1" + QStringLiteral("011460382669385717270131") + "10AB-12"
            << "14603826693857";
        QTest::newRow("human-readable form")
            << QStringLiteral("(01)04603826693850(21)5Qbag!(93)Zjqw") << ean;
        QTest::newRow("human-readable GTIN alone") << QStringLiteral("(01)04603826693850") << ean;
        QTest::newRow("short tobacco code, no separators") << QStringLiteral("0104603826693850")
                + "21" + "a2B4c6D" + "8005" + "012345" + "93"
                + "x7Y9" << ean;
        QTest::newRow("GTIN-14 of a case stays 14 digits")
            << QStringLiteral("0114603826693857215Qbag!") << QStringLiteral("14603826693857");
        QTest::newRow("UPC-A in a GTIN-14: its 13 digits")
            << QStringLiteral("01000421000052642112345") << QStringLiteral("0042100005264");

        // Only look like one: asked for as scanned.
        const QString wrongCheck = QStringLiteral("0104603826693851215Qbag!") + gs + "93Zjqw";
        QTest::newRow("wrong check digit") << wrongCheck << wrongCheck;
        QTest::newRow("wrong check digit, human-readable") << QStringLiteral(
            "(01)04603826693851(21)x") << QStringLiteral("(01)04603826693851(21)x");
        QTest::newRow("too short")
            << QStringLiteral("010460382669385") << QStringLiteral("010460382669385");
        QTest::newRow("letter in the GTIN")
            << QStringLiteral("0104603826693X50215Q") << QStringLiteral("0104603826693X50215Q");
        QTest::newRow("no AI after the GTIN")
            << QStringLiteral("0104603826693850abc") << QStringLiteral("0104603826693850abc");
        QTest::newRow("AI 01 not first")
            << QStringLiteral("]C1100104603826693850") << QStringLiteral("]C1100104603826693850");
        QTest::newRow("not a GS1 symbology") << "]E0" + ean << "]E0" + ean;
    }

    void lookupCodes()
    {
        QFETCH(QString, scanned);
        QTEST(lookupCode(scanned), "lookedUp");
    }

    void upcEanAlternatives_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("other"); // empty: none
        QTest::newRow("UPC-A") << "042100005264"
                               << "0042100005264";
        QTest::newRow("EAN-13 led by 0") << "0042100005264"
                                         << "042100005264";
        QTest::newRow("EAN-13 led by another digit") << "4603826693850"
                                                     << "";
        QTest::newRow("UPC-A, wrong check digit") << "042100005265"
                                                  << "";
        QTest::newRow("EAN-13 led by 0, wrong check digit") << "0042100005265"
                                                            << "";
        QTest::newRow("12 characters, not digits") << "04210000526X"
                                                   << "";
        QTest::newRow("EAN-8") << "04210000"
                               << "";
    }

    void upcEanAlternatives()
    {
        QFETCH(QString, code);
        QFETCH(QString, other);
        QCOMPARE(upcEanAlternative(code).value_or(QString()), other);
    }

    // The server is asked at most twice, the second time only after "not found", and the
    // code reported is the one whose answer the outcome is.
    void retryInTheOtherForm_data()
    {
        QTest::addColumn<QString>("scanned");
        QTest::addColumn<QString>("known"); // the code the server knows; empty: none
        QTest::addColumn<QByteArray>("otherReply"); // for every other code, when not empty
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("outcome");
        const QString upc = QStringLiteral("042100005264");
        const QString ean = QStringLiteral("0042100005264");
        using O = LookupOutcome;
        QTest::newRow("UPC-A known as EAN-13")
            << upc << ean << QByteArray() << QStringList { upc, ean } << ean << int(O::Found);
        QTest::newRow("EAN-13 known as UPC-A")
            << ean << upc << QByteArray() << QStringList { ean, upc } << upc << int(O::Found);
        QTest::newRow("UPC-A known as it is")
            << upc << upc << QByteArray() << QStringList { upc } << upc << int(O::Found);
        QTest::newRow("known in neither form")
            << upc << QString() << QByteArray() << QStringList { upc, ean } << ean
            << int(O::NotFound);
        QTest::newRow("refused: no second request")
            << upc << ean
            << TestHttpServer::response(400, R"({"code":7,"message":"Closed","data":null})")
            << QStringList { upc } << upc << int(O::Refused);
        QTest::newRow("other EAN-13: no second request")
            << "4603826693850" << QString() << QByteArray() << QStringList { "4603826693850" }
            << "4603826693850" << int(O::NotFound);
        QTest::newRow("marking code of a UPC-A item")
            << "]d20100042100005264215Qbag!" + gs + "93Zjqw" << upc << QByteArray()
            << QStringList { ean, upc } << upc << int(O::Found);
    }

    void retryInTheOtherForm()
    {
        QFETCH(QString, scanned);
        QFETCH(QString, known);
        QFETCH(QByteArray, otherReply);
        m_replies.clear();
        if (!otherReply.isEmpty()) {
            m_replies.insert(QStringLiteral("042100005264"), otherReply);
            m_replies.insert(QStringLiteral("0042100005264"), otherReply);
        }
        if (!known.isEmpty())
            m_replies.insert(known, found("Tea"));
        const ItemRepository::ScanOutcome outcome
            = waitForTask(ItemRepository().lookUpScan(scanned));
        QTEST(askedFor(), "asked");
        QTEST(outcome.code, "code");
        QTEST(int(outcome.result.outcome), "outcome");
        QCOMPARE(bool(outcome.result.item), outcome.result.outcome == LookupOutcome::Found);
    }
};

QTEST_GUILESS_MAIN(TestScannedCode)
#include "tst_scanned_code.moc"
