#include "api/item/item_repository.h"
#include "api/item/scanned_code.h"
#include "api_fixture.h"
#include "settings/settings_store.h"
#include "tasks/blocking_wait.h"
#include "test_http_server.h"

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
        SavedData::baseUrl = m_server.url();
        SavedData::token = QStringLiteral("tok");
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
            << QStringLiteral("]C1100104603826693850") << QStringLiteral("100104603826693850");

        // Symbology identifiers of other symbols are dropped as well; a GS1 element string
        // behind one is still read. A text that only starts with "]" is kept.
        QTest::newRow("]E0 EAN-13") << "]E0" + ean << ean;
        QTest::newRow("]E4 EAN-8") << QStringLiteral("]E496385074") << QStringLiteral("96385074");
        QTest::newRow("]C0 Code 128")
            << QStringLiteral("]C0SKU-1001") << QStringLiteral("SKU-1001");
        QTest::newRow("]A0 Code 39") << QStringLiteral("]A0ABC-12") << QStringLiteral("ABC-12");
        QTest::newRow("]d1 marking code") << "]d1" + marking << ean;
        QTest::newRow("]C3 is none") << QStringLiteral("]C3ABC") << QStringLiteral("]C3ABC");
        QTest::newRow("]W0 is none") << QStringLiteral("]W0123") << QStringLiteral("]W0123");
        QTest::newRow("identifier alone") << QStringLiteral("]E0") << QStringLiteral("]E0");
        QTest::newRow("a bracket in front") << QStringLiteral("]SKU") << QStringLiteral("]SKU");
    }

    void lookupCodes()
    {
        QFETCH(QString, scanned);
        QTEST(lookupCode(scanned), "lookedUp");
    }

    // Where a group separator may stand: after any element, a fixed-length one such as the
    // GTIN included, at the end, or before the first; never inside the GTIN or its AI.
    void groupSeparatorPlaces_data()
    {
        QTest::addColumn<QString>("scanned");
        QTest::addColumn<QString>("lookedUp");
        const QString ean = QStringLiteral("4603826693850");
        const QString gtin = QStringLiteral("01") + "0" + ean;
        QTest::newRow("right after the GTIN") << gtin + gs + "215Qbag!" + gs + "93Zjqw" << ean;
        QTest::newRow("after the GTIN, at the end") << gtin + gs << ean;
        QTest::newRow("before and after every element")
            << gs + gtin + gs + "215Qbag!" + gs + "93Zjqw" << ean;
        QTest::newRow("after the GTIN, behind a symbology identifier")
            << "]d2" + gtin + gs + "215Qbag!" << ean;
        QTest::newRow("after an expiry date, another fixed-length element")
            << gtin + "17270131" + gs + "10AB-12" << ean;
        QTest::newRow("after the GTIN in the printed form") << "(01)0" + ean + gs + "(21)x" << ean;
        const QString insideGtin = QStringLiteral("0104603826") + gs + "693850215Q";
        QTest::newRow("inside the GTIN: as scanned") << insideGtin << insideGtin;
        const QString insideAi = QStringLiteral("0") + gs + "10" + ean;
        QTest::newRow("inside the AI: as scanned") << insideAi << insideAi;
        QTest::newRow("before a code that is no GS1 string: as scanned") << gs + ean << gs + ean;
    }

    void groupSeparatorPlaces()
    {
        QFETCH(QString, scanned);
        QTEST(lookupCode(scanned), "lookedUp");
    }

    // In-store labels by the layouts of the settings, and the net weight of GS1 codes. Check
    // digits of the labels worked out by hand.
    void packs_data()
    {
        QTest::addColumn<QString>("scanned");
        QTest::addColumn<QString>("lookedUp");
        QTest::addColumn<QString>("pack"); // "weight 512e-3", "price 1234e-2"; empty: none
        QTest::newRow("weight label, asked by the item code") << "2012345005129"
                                                              << "12345"
                                                              << "weight 512e-3";
        QTest::newRow("price label, asked zeroed") << "2512345012344"
                                                   << "2512345000006"
                                                   << "price 1234e-2";
        QTest::newRow("label behind its identifier") << "]E02012345005129"
                                                     << "12345"
                                                     << "weight 512e-3";
        QTest::newRow("wrong check digit: as scanned") << "2012345005128"
                                                       << "2012345005128"
                                                       << "";
        QTest::newRow("prefix without layout: as scanned") << "2912345005122"
                                                           << "2912345005122"
                                                           << "";
        QTest::newRow("plain EAN-13") << "4603826693850"
                                      << "4603826693850"
                                      << "";
        QTest::newRow("GS1 DataBar with net weight") << "]e001046038266938503103000512"
                                                     << "4603826693850"
                                                     << "weight 512e-3";
        QTest::newRow("GS1 DataMatrix: serial, separator, net weight")
            << "0104603826693850215Qbag!" + gs + "3102001250"
            << "4603826693850"
            << "weight 1250e-2";
        QTest::newRow("printed net weight") << "(01)04603826693850(3103)000750"
                                            << "4603826693850"
                                            << "weight 750e-3";
        QTest::newRow("marking code: no weight") << marking << "4603826693850"
                                                 << "";
    }

    void packs()
    {
        QFETCH(QString, scanned);
        const barcodes::LabelLayoutsParse layouts
            = barcodes::parseLabelLayouts("20-24:IIIIIWWwww:item 25:IIIIIPPPpp:zeroed");
        QVERIFY(layouts.error.empty());
        const ScanLookup lookup = scanLookup(scanned, layouts.layouts);
        QTEST(lookup.code, "lookedUp");
        QString pack;
        if (lookup.pack)
            pack = QStringLiteral("%1 %2e-%3")
                       .arg(lookup.pack->kind == barcodes::PackAmount::Kind::weight
                               ? QStringLiteral("weight")
                               : QStringLiteral("price"))
                       .arg(lookup.pack->units)
                       .arg(lookup.pack->decimals);
        QTEST(pack, "pack");
        // Without layouts a label is any EAN-13.
        if (scanned.startsWith(u'2'))
            QCOMPARE(scanLookup(scanned, {}).code, scanned);
    }

    // The back office is asked for the label in the chosen form, and the outcome carries the
    // pack.
    void labelAskedInTheChosenForm()
    {
        SavedData::inStoreLabels
            = barcodes::parseLabelLayouts("20:IIIIIWWwww:item 25:IIIIIPPPpp:zeroed").layouts;
        m_replies.clear();
        m_replies.insert(QStringLiteral("12345"), found("Cheese"));
        m_replies.insert(QStringLiteral("2512345000006"), found("Ham"));
        ItemRepository::ScanOutcome outcome
            = waitForTask(ItemRepository().lookUpScan(QStringLiteral("2012345005129")));
        QCOMPARE(outcome.code, QStringLiteral("12345"));
        QCOMPARE(outcome.result.item.value_or(ItemRecord {}).name, QStringLiteral("Cheese"));
        QVERIFY(
            outcome.pack == (barcodes::PackAmount { barcodes::PackAmount::Kind::weight, 512, 3 }));
        outcome = waitForTask(ItemRepository().lookUpScan(QStringLiteral("2512345012344")));
        QCOMPARE(outcome.result.item.value_or(ItemRecord {}).name, QStringLiteral("Ham"));
        QVERIFY(
            outcome.pack == (barcodes::PackAmount { barcodes::PackAmount::Kind::price, 1234, 2 }));
        QCOMPARE(askedFor(), (QStringList { "12345", "2512345000006" }));
        SavedData::inStoreLabels.clear();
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
