#include "settings/settings_store.h"
#include "ui/providers/check_screen_state.h"
#include "ui/size_config.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>

// Theme colours, the shared lookup state, the text style and the window units.
class TestCheckScreenState : public QObject
{
    Q_OBJECT
private slots:
    void themes()
    {
        const ThemeColours light = ThemeColours::getTheme(false);
        QCOMPARE(light.backgroundColor, QColor("#CECECE"));
        QCOMPARE(light.barColor, QColor("#FFFFFF"));
        QCOMPARE(light.cardColor, QColor("#F7F8FB"));
        QCOMPARE(light.textColor, QColor("#000000"));
        QCOMPARE(light.secondaryTextColor, QColor("#3C3C3C"));
        const ThemeColours dark = ThemeColours::getTheme(true);
        QCOMPARE(dark.backgroundColor, QColor("#18191D"));
        QCOMPARE(dark.barColor, QColor("#33393F"));
        QCOMPARE(dark.cardColor, QColor("#F7F8FB"));
        QCOMPARE(dark.textColor, QColor("#FFFFFF"));
        QCOMPARE(dark.secondaryTextColor, QColor("#7C8896"));
        for (const QColor &c : { light.backgroundColor, dark.secondaryTextColor })
            QCOMPARE(c.alpha(), 255);
    }

    void newHolderFollowsSavedDarkFlag()
    {
        SavedData::isDarkMode = false;
        CheckScreenState light(nullptr);
        QCOMPARE(light.theme(), ThemeColours::getTheme(false));
        QVERIFY(!light.hasItem());
        QVERIFY(light.searchMessage().isEmpty());
        QVERIFY(light.scannedBarcode().isEmpty());
        SavedData::isDarkMode = true;
        CheckScreenState dark(nullptr);
        SavedData::isDarkMode = false;
        QCOMPARE(dark.theme(), ThemeColours::getTheme(true));
    }

    // All three fields change before the one notification, and nothing of the previous
    // lookup survives.
    void setItemModelReplacesAllThree()
    {
        CheckScreenState provider(nullptr);
        QStringList seen;
        connect(&provider, &CheckScreenState::lookupChanged, this, [&] {
            seen << provider.scannedBarcode() + '|' + provider.searchMessage() + '|'
                    + (provider.hasItem() ? provider.currentItem().name : "none");
        });
        provider.setLookup("123", "", ItemRecord { "milk", "42", {} });
        provider.setLookup("456", "item_not_found", std::nullopt);
        QCOMPARE(seen, QStringList({ "123||milk", "456|item_not_found|none" }));
        QVERIFY(provider.currentItem().name.isEmpty());
    }

    // Each field announces itself only when it changes, so that a new item re-evaluates what
    // reads the item and the code and nothing else; every field is stored before the first
    // signal, and lookupChanged comes once, last.
    void eachFieldSignalsOnlyItsChange()
    {
        CheckScreenState provider(nullptr);
        QStringList seen;
        const auto note = [&](const char *name) {
            return [&seen, &provider, name] {
                seen << QString::fromLatin1(name) + '=' + provider.scannedBarcode();
            };
        };
        connect(&provider, &CheckScreenState::currentItemChanged, this, note("item"));
        connect(&provider, &CheckScreenState::hasItemChanged, this, note("hasItem"));
        connect(&provider, &CheckScreenState::searchMessageChanged, this, note("message"));
        connect(&provider, &CheckScreenState::scannedBarcodeChanged, this, note("code"));
        connect(&provider, &CheckScreenState::noticeChanged, this, note("notice"));
        connect(&provider, &CheckScreenState::noticeTextChanged, this, note("noticeText"));
        connect(&provider, &CheckScreenState::noticeDetailChanged, this, note("detail"));
        connect(&provider, &CheckScreenState::packWeightChanged, this, note("weight"));
        connect(&provider, &CheckScreenState::packPriceChanged, this, note("packPrice"));
        connect(&provider, &CheckScreenState::lookupChanged, this, note("lookup"));
        const ItemRecord milk { "milk", "42", { PriceRecord { "Retail", 12900.75 } } };
        ItemRecord kefir = milk;
        kefir.prices[0].value = 13500;

        provider.setLookup("1", "", milk);
        QCOMPARE(seen, QStringList({ "item=1", "hasItem=1", "code=1", "lookup=1" }));
        seen.clear();
        provider.setLookup("2", "", kefir);
        QCOMPARE(seen, QStringList({ "item=2", "code=2", "lookup=2" }));
        seen.clear();
        provider.setLookup("2", "", kefir); // the same code once more: nothing to redraw
        QCOMPARE(seen, QStringList({ "lookup=2" }));
        seen.clear();
        provider.setLookup("3", "timeout", std::nullopt, CheckScreenState::ServerSilent, {},
            "no reply within 10 s");
        QCOMPARE(seen,
            QStringList({ "item=3", "hasItem=3", "message=3", "code=3", "notice=3", "detail=3",
                "lookup=3" }));
        seen.clear();
        provider.setLookup("3", "", milk, CheckScreenState::NoNotice, {}, {},
            barcodes::PackAmount { barcodes::PackAmount::Kind::weight, 500, 3 });
        QCOMPARE(seen,
            QStringList({ "item=3", "hasItem=3", "message=3", "notice=3", "detail=3", "weight=3",
                "packPrice=3", "lookup=3" }));
    }

    // The pack line's texts: the weight as printed, the pack's price in the money format, and
    // nothing of the previous scan's pack on the next lookup.
    void packTexts_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<qint64>("units");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("pricePerKilogram"); // < 0: the item has no price
        QTest::addColumn<QString>("weight");
        QTest::addColumn<QString>("price");
        const int weight = int(barcodes::PackAmount::Kind::weight);
        const int price = int(barcodes::PackAmount::Kind::price);
        QTest::newRow("grams") << weight << qint64(512) << 3 << 25000.0 << "0.512"
                               << "12,800";
        QTest::newRow("five grams") << weight << qint64(5) << 3 << 25000.0 << "0.005"
                                    << "125";
        QTest::newRow("two decimals kept") << weight << qint64(1250) << 2 << 10.0 << "12.50"
                                           << "125";
        QTest::newRow("whole kilograms") << weight << qint64(2) << 0 << 1234.5 << "2"
                                         << "2,469";
        QTest::newRow("a fraction of a unit rounded")
            << weight << qint64(333) << 3 << 0.99 << "0.333"
            << "0.33";
        QTest::newRow("no price: the weight alone") << weight << qint64(512) << 3 << -1.0 << "0.512"
                                                    << "";
        QTest::newRow("printed price") << price << qint64(1234) << 2 << 99.0 << ""
                                       << "12.34";
        QTest::newRow("printed whole price") << price << qint64(25000) << 0 << -1.0 << ""
                                             << "25,000";
    }

    void packTexts()
    {
        QFETCH(int, kind);
        QFETCH(qint64, units);
        QFETCH(int, decimals);
        QFETCH(double, pricePerKilogram);
        CheckScreenState provider(nullptr);
        ItemRecord item { "cheese", "7", {} };
        if (pricePerKilogram >= 0)
            item.prices = { PriceRecord { "Retail", pricePerKilogram }, PriceRecord { "Card", 1 } };
        provider.setLookup("12345", "", item, CheckScreenState::NoNotice, {}, {},
            barcodes::PackAmount { barcodes::PackAmount::Kind(kind), units, decimals });
        QTEST(provider.packWeight(), "weight");
        QTEST(provider.packPrice(), "price");
        provider.setLookup("4780001", "", item);
        QCOMPARE(provider.packWeight(), QString());
        QCOMPARE(provider.packPrice(), QString());
    }

    void windowUnits()
    {
        QSignalSpy spy(SizeConfig::instance(), &SizeConfig::sizeChanged);
        SizeConfig::instance()->setWindowSize(1280, 800);
        QCOMPARE(SizeConfig::horizontal(), 12.8);
        QCOMPARE(SizeConfig::vertical(), 8.0);
        QVERIFY(qAbs(SizeConfig::sp() - 2.667) < 0.001);
        QCOMPARE(spy.count(), 1);
        SizeConfig::instance()->setWindowSize(1280, 800);
        QCOMPARE(spy.count(), 1);
    }

    // Sizes scale with the height only; family, weight and colour come from the holder.
    void textStyleFollowsHeight()
    {
        CheckScreenState provider(nullptr);
        SizeConfig::instance()->setWindowSize(1600, 900);
        TextStyle style = provider.getTextStyleInter500(12);
        QCOMPARE(style.font.family(), QStringLiteral("Inter500"));
        QCOMPARE(style.font.pixelSize(), 36);
        QCOMPARE(style.font.weight(), QFont::Normal);
        QCOMPARE(style.color, provider.theme().textColor);
        QCOMPARE(provider.getTextStyleInter500(14, 700).font.weight(), QFont::Bold);
        SizeConfig::instance()->setWindowSize(400, 900);
        QCOMPARE(provider.getTextStyleInter500(12).font.pixelSize(), 36);
        SizeConfig::instance()->setWindowSize(1600, 450);
        QCOMPARE(provider.getTextStyleInter500(12).font.pixelSize(), 18);
    }

    // QML reads the same process-wide objects, bindings follow their changes, and the
    // singletons outlive an engine that used them.
    void qmlSeesTheSameObjects()
    {
        for (int round = 0; round < 2; ++round) {
            QQmlEngine engine;
            engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
            QQmlComponent component(&engine);
            component.setData(R"(
                import QtQuick
                import PriceChecker
                QtObject {
                    property real sp: SizeConfig.sp
                    property color card: CheckScreenState.theme.cardColor
                    property string code: CheckScreenState.scannedBarcode
                    property bool hasItem: CheckScreenState.hasItem
                    property string prices: CheckScreenState.currentItem.prices
                        .map(p => p.name + "=" + p.value).join(";")
                    property string money: MoneyFormat.moneyFormat(1234.5)
                    property int px: CheckScreenState.getTextStyleInter500(10, 700).font.pixelSize
                    property Inter500Text text: Inter500Text { size: 10; fontWeight: Font.Bold }
                })",
                QUrl());
            SizeConfig::instance()->setWindowSize(1000, 600);
            std::unique_ptr<QObject> object(component.create());
            QVERIFY2(object, qPrintable(component.errorString()));
            auto *text = object->property("text").value<QObject *>();
            QCOMPARE(text->property("font").value<QFont>().pixelSize(), 20);
            QCOMPARE(text->property("font").value<QFont>().family(), QStringLiteral("Inter500"));
            SizeConfig::instance()->setWindowSize(1000, 300);
            QCOMPARE(object->property("sp").toReal(), 1.0);
            QCOMPARE(text->property("font").value<QFont>().pixelSize(), 10);
            QCOMPARE(text->property("font").value<QFont>().weight(), QFont::Bold);
            QCOMPARE(text->property("color").value<QColor>(), QColor(Qt::black));
            QCOMPARE(object->property("card").value<QColor>(), QColor("#F7F8FB"));
            QCOMPARE(object->property("money").toString(), QStringLiteral("1,234.5"));
            QCOMPARE(object->property("px").toInt(), 20);
            CheckScreenState::instance()->setLookup(QString::number(round), "", {});
            QCOMPARE(object->property("code").toString(), QString::number(round));
            QVERIFY(!object->property("hasItem").toBool());
            QCOMPARE(object->property("prices").toString(), QString());
            // The item's prices are a list of value types that QML reads in place.
            CheckScreenState::instance()->setLookup(
                "1", "", ItemRecord { "milk", "42", { { "retail", 1.5 }, { "wholesale", 1200 } } });
            QVERIFY(object->property("hasItem").toBool());
            QCOMPARE(object->property("prices").toString(), "retail=1.5;wholesale=1200");
        }
    }
};

QTEST_MAIN(TestCheckScreenState)
#include "tst_check_screen_state.moc"
