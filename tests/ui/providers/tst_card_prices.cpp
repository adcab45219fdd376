#include "ui/money_format.h"
#include "ui/providers/card_prices.h"

#include <QTest>

namespace
{
ItemRecord item(const QList<std::pair<qint64, double>> &typedValues)
{
    ItemRecord record;
    record.name = QStringLiteral("Item");
    const QStringList names { "Retail", "Wholesale", "Card" };
    for (qsizetype i = 0; i < typedValues.size(); ++i)
        record.prices << PriceRecord { names[i % 3], typedValues[i].second, typedValues[i].first };
    return record;
}

// "label: value" per figure, "*" before the main one.
QStringList shown(const QList<CardPrice> &rows)
{
    QStringList texts;
    for (const CardPrice &row : rows)
        texts << (row.main ? QStringLiteral("*") : QString()) + row.label + QStringLiteral(": ")
                + row.valueText;
    return texts;
}

CardPriceRules rules(qint64 branchType)
{
    CardPriceRules r;
    r.branchPriceType = branchType;
    r.packPriceLabel = QStringLiteral("Pack price");
    r.perKilogram = QStringLiteral("per kg");
    return r;
}

const QString nbsp = QString(QChar(0x00A0));
} // namespace

Q_DECLARE_METATYPE(CardPriceRules)
Q_DECLARE_METATYPE(MoneyShape)
Q_DECLARE_METATYPE(ItemRecord)
Q_DECLARE_METATYPE(std::optional<barcodes::PackAmount>)

// Which figure heads the card, in which order the others follow, and the one money shape of
// every figure of a card.
class TestCardPrices : public QObject
{
    Q_OBJECT

private slots:
    void figures_data()
    {
        QTest::addColumn<ItemRecord>("item");
        QTest::addColumn<std::optional<barcodes::PackAmount>>("pack");
        QTest::addColumn<CardPriceRules>("rules");
        QTest::addColumn<QStringList>("expected");
        using Pack = barcodes::PackAmount;
        const ItemRecord three = item({ { 1, 12900.75 }, { 2, 11900 }, { 3, 12300 } });
        const std::optional<Pack> none;

        QTest::newRow("the branch's type first, the others in reply order")
            << three << none << rules(3)
            << QStringList { "*Card: 12,300.00", "Retail: 12,900.75", "Wholesale: 11,900.00" };
        QTest::newRow("type of the first price")
            << three << none << rules(1)
            << QStringList { "*Retail: 12,900.75", "Wholesale: 11,900.00", "Card: 12,300.00" };
        QTest::newRow("no price of the branch's type: as they came")
            << three << none << rules(7)
            << QStringList { "Retail: 12,900.75", "Wholesale: 11,900.00", "Card: 12,300.00" };
        CardPriceRules off = rules(3);
        off.mainPriceFirst = false;
        QTest::newRow("turned off")
            << three << none << off
            << QStringList { "Retail: 12,900.75", "Wholesale: 11,900.00", "Card: 12,300.00" };
        QTest::newRow("one price: as it came")
            << item({ { 3, 5 } }) << none << rules(3) << QStringList { "Retail: 5" };
        QTest::newRow("two prices of the branch's type: none is main")
            << item({ { 1, 5 }, { 1, 6 } }) << none << rules(1)
            << QStringList { "Retail: 5", "Wholesale: 6" };
        QTest::newRow("no cents anywhere: none shown")
            << item({ { 1, 17800 }, { 2, 11900 } }) << none << rules(2)
            << QStringList { "*Wholesale: 11,900", "Retail: 17,800" };

        const ItemRecord perKg = item({ { 1, 25000 }, { 2, 24000.5 } });
        QTest::newRow("weighed pack: its price first, then per kg")
            << perKg << std::optional<Pack>(Pack { Pack::Kind::weight, 512, 3 }) << rules(1)
            << QStringList { "*Pack price: 12,800.00", "Retail per kg: 25,000.00",
                   "Wholesale per kg: 24,000.50" };
        QTest::newRow("weighed pack at the branch's price")
            << perKg << std::optional<Pack>(Pack { Pack::Kind::weight, 1000, 3 }) << rules(2)
            << QStringList { "*Pack price: 24,000.50", "Wholesale per kg: 24,000.50",
                   "Retail per kg: 25,000.00" };
        QTest::newRow("printed price of the pack")
            << perKg << std::optional<Pack>(Pack { Pack::Kind::price, 1234, 2 }) << rules(1)
            << QStringList { "*Pack price: 12.34", "Retail: 25,000.00", "Wholesale: 24,000.50" };

        CardPriceRules chain = rules(2);
        chain.shape = MoneyShape { true, QStringLiteral("сум"), false, QString(QChar(0x00A0)) };
        chain.unitWord = QStringLiteral("kg");
        QTest::newRow("a chain's shape, with the unit")
            << item({ { 1, 17800 }, { 2, 11900 } }) << none << chain
            << QStringList { "*Wholesale: 11" + nbsp + "900.00" + nbsp + "сум / kg",
                   "Retail: 17" + nbsp + "800.00" + nbsp + "сум / kg" };
        QTest::newRow("per kg figures take no unit")
            << perKg << std::optional<Pack>(Pack { Pack::Kind::weight, 512, 3 }) << chain
            << QStringList { "*Pack price: 12" + nbsp + "288.26" + nbsp + "сум",
                   "Wholesale per kg: 24" + nbsp + "000.50" + nbsp + "сум",
                   "Retail per kg: 25" + nbsp + "000.00" + nbsp + "сум" };
    }

    void figures()
    {
        QFETCH(ItemRecord, item);
        QFETCH(std::optional<barcodes::PackAmount>, pack);
        QFETCH(CardPriceRules, rules);
        QFETCH(QStringList, expected);
        QCOMPARE(shown(cardPrices(item, pack, rules)), expected);
    }

    void shapes_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<MoneyShape>("shape");
        QTest::addColumn<bool>("twoDecimals");
        QTest::addColumn<QString>("text");
        const MoneyShape plain;
        QTest::newRow("as today") << 17800.1 << plain << false << "17,800.1";
        QTest::newRow("two decimals asked by the card") << 11900.0 << plain << true << "11,900.00";
        MoneyShape two;
        two.twoDecimals = true;
        QTest::newRow("two decimals always") << 5.0 << two << false << "5.00";
        MoneyShape before { false, QStringLiteral("$"), true, QStringLiteral(",") };
        QTest::newRow("sign before") << -1500.0 << before << false << "-$" + nbsp + "1,500";
        MoneyShape point { false, QString(), false, QStringLiteral(".") };
        QTest::newRow("point groups, comma decimals")
            << 1234567.5 << point << false << "1.234.567,5";
        MoneyShape apostrophe { false, QString(), false, QStringLiteral("'") };
        QTest::newRow("apostrophe") << 389000.9 << apostrophe << true << "389'000.90";
        MoneyShape noGroups { false, QStringLiteral("so'm"), false, QString() };
        QTest::newRow("no groups, currency after")
            << 389000.0 << noGroups << false << "389000" + nbsp + "so'm";
        QTest::newRow("not a number") << std::nan("") << plain << true << "NaN";
    }

    void shapes()
    {
        QFETCH(double, value);
        QFETCH(MoneyShape, shape);
        QFETCH(bool, twoDecimals);
        QFETCH(QString, text);
        QCOMPARE(MoneyFormat::format(value, shape, twoDecimals), text);
    }
};

QTEST_MAIN(TestCardPrices)
#include "tst_card_prices.moc"
