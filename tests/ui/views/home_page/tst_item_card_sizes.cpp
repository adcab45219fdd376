#include "ui/money_format.h"
#include "ui/providers/check_screen_state.h"
#include "ui/views/home_page/item_card_sizes.h"

#include <QFontMetricsF>
#include <QSize>
#include <QTest>

namespace
{
// The card as the price check screen gives it room on a window of this size: the band between
// the header and the status bar, less the card's margins and padding, and the SKU line.
ItemCardSizes::Input card(QSize window, const QList<CardPrice> &prices)
{
    ItemCardSizes::Input input;
    input.unit = window.height() / 300.0;
    input.width = window.width() - 8 - 2 * window.width() / 100.0;
    input.height = window.height() * 8 / 11.0 - 8;
    QFont font(QStringLiteral("Inter500"));
    font.setPixelSize(qRound(12 * input.unit));
    input.reserved = std::ceil(QFontMetricsF(font).height());
    input.portrait = window.height() > window.width();
    input.prices = prices;
    return input;
}

QList<CardPrice> prices(const QList<double> &values, bool main = false)
{
    QList<CardPrice> list;
    const QStringList labels { "Retail", "Card", "Club", "Online", "Staff", "Bulk", "Sale", "" };
    for (qsizetype i = 0; i < values.size(); ++i)
        list << CardPrice { labels[i % labels.size()], MoneyFormat::moneyFormat(values[i]),
            main && i == 0 };
    return list;
}

QFont screenFont(int px, bool bold)
{
    return CheckScreenState::instance()
        ->textStyleInter500(px, bold ? QFont::Bold : QFont::Normal, 1)
        .font;
}

} // namespace

Q_DECLARE_METATYPE(ItemCardSizes::Input)

class TestItemCardSizes : public QObject
{
    Q_OBJECT

private slots:
    // Items with as many prices draw their figures, labels and name alike, whatever their
    // amounts, unless an amount is too long for the width: then that item's figures are
    // smaller, and nothing else changes. (The name is not an input: it never counts.)
    void asManyPricesAsLarge_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("count");
        for (const QSize size : { QSize(800, 480), QSize(1280, 800), QSize(1920, 1080),
                 QSize(1080, 1920), QSize(800, 1280) }) {
            for (const int count : { 1, 3, 8 })
                QTest::addRow("%dx%d, %d", size.width(), size.height(), count) << size << count;
        }
    }

    void asManyPricesAsLarge()
    {
        QFETCH(QSize, window);
        QFETCH(int, count);
        const auto sizes = [&](double value) {
            return ItemCardSizes::compute(card(window, prices(QList<double>(count, value))));
        };
        const ItemCardSizes::Result shortest = sizes(5);
        for (const double value : { 12'345.5, 1'234.57 }) {
            const ItemCardSizes::Result other = sizes(value);
            QCOMPARE(other.valuePx, shortest.valuePx);
            QCOMPARE(other.labelPx, shortest.labelPx);
            QCOMPARE(other.namePx, shortest.namePx);
            QCOMPARE(other.nameBlock, shortest.nameBlock);
            QCOMPARE(other.labelAbove, shortest.labelAbove);
        }
        const ItemCardSizes::Result tooLong = sizes(1e40);
        QVERIFY(tooLong.valuePx < shortest.valuePx);
        QCOMPARE(tooLong.namePx, shortest.namePx);
    }

    // On the window the sizes were drawn for, nothing is smaller than before: figures of 32
    // and labels and name of 12 wherever the rows fit at 32, as many as four with a short
    // name; and they grow on a larger window.
    void neverBelowTheFloor()
    {
        const QSize window(1280, 800);
        const qreal unit = window.height() / 300.0;
        for (int count = 1; count <= 4; ++count) {
            const ItemCardSizes::Result sizes
                = ItemCardSizes::compute(card(window, prices(QList<double>(count, 12'345.5))));
            QVERIFY2(sizes.valuePx >= qRound(32 * unit), qPrintable(QString::number(count)));
            QVERIFY(sizes.labelPx >= qRound(12 * unit));
            QVERIFY(sizes.namePx >= qRound(12 * unit));
        }
        const ItemCardSizes::Result one
            = ItemCardSizes::compute(card(window, prices({ 12'345.5 })));
        QVERIFY(one.valuePx > 1.5 * 32 * unit);
        QVERIFY(one.namePx > 12 * unit);
    }

    // On a tall screen a few prices put their labels over the figures; many keep them
    // beside, where the rows are too low for two lines. A wide screen keeps them beside.
    void labelAboveOnATallScreenWithFewPrices_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("above");
        QTest::newRow("portrait, one") << QSize(1080, 1920) << 1 << true;
        QTest::newRow("portrait, three") << QSize(800, 1280) << 3 << true;
        QTest::newRow("portrait, eight") << QSize(1080, 1920) << 8 << false;
        QTest::newRow("landscape, one") << QSize(1920, 1080) << 1 << false;
    }

    void labelAboveOnATallScreenWithFewPrices()
    {
        QFETCH(QSize, window);
        QFETCH(int, count);
        QFETCH(bool, above);
        const ItemCardSizes::Result sizes
            = ItemCardSizes::compute(card(window, prices(QList<double>(count, 1'234.5))));
        QCOMPARE(sizes.labelAbove, above);
    }

    // A label too long for its line takes a second one before it ends in "…".
    void longLabelsTakeTwoLines()
    {
        const QList<CardPrice> wordy { { QStringLiteral(
                                             "Onlayn buyurtma narxi, yetkazib berish bilan"),
            QStringLiteral("12,345.5"), false } };
        for (const QSize window : { QSize(1080, 1920), QSize(1920, 1080) })
            QCOMPARE(ItemCardSizes::compute(card(window, wordy)).labelLines, 2);
    }

    // A main figure first is larger than the figures after it, which are drawn at a share of
    // its size, and the rows still fit: at every size, the three rows and three lines of name
    // are no taller than the card.
    void mainFigureLargest_data()
    {
        QTest::addColumn<QSize>("window");
        for (const QSize size :
            { QSize(800, 480), QSize(1280, 800), QSize(1920, 1080), QSize(1080, 1920) })
            QTest::addRow("%dx%d", size.width(), size.height()) << size;
    }

    void mainFigureLargest()
    {
        QFETCH(QSize, window);
        const ItemCardSizes::Input input = card(window, prices({ 12'900, 11'900, 12'300 }, true));
        const ItemCardSizes::Result sizes = ItemCardSizes::compute(input);
        const ItemCardSizes::Result alike
            = ItemCardSizes::compute(card(window, prices({ 12'900, 11'900, 12'300 })));
        QVERIFY(sizes.minorPx < sizes.valuePx);
        QVERIFY(sizes.minorPx <= sizes.valuePx * ItemCardSizes::mostMinorShare);
        QVERIFY2(sizes.valuePx >= alike.valuePx, "the main figure is smaller than the alike ones");
        const auto line = [](int px, bool bold) {
            return std::ceil(QFontMetricsF(screenFont(px, bold)).height());
        };
        const qreal label = sizes.labelAbove ? line(sizes.labelPx, false) : 0;
        const qreal rows = std::max(line(sizes.valuePx, true), label) + label
            + 2 * (std::max(line(sizes.minorPx, true), label) + label) + 2;
        QVERIFY(sizes.nameBlock + rows <= input.height - input.reserved + 1);
    }

    // A label beside six-digit figures wraps between its words: its longest word fits beside
    // the figures, which shrink for it, at every size.
    void longestWordOfALabelFits_data() { mainFigureLargest_data(); }

    void longestWordOfALabelFits()
    {
        QFETCH(QSize, window);
        // One price: its figures take the most width, and left the word no room.
        const QList<CardPrice> rows { { QStringLiteral("Розничная цена"),
            QStringLiteral("389,000.90"), false } };
        const ItemCardSizes::Input input = card(window, rows);
        const ItemCardSizes::Result sizes = ItemCardSizes::compute(input);
        if (sizes.labelAbove)
            return;
        const qreal word
            = QFontMetricsF(screenFont(sizes.labelPx, false)).horizontalAdvance("Розничная");
        const qreal figure
            = QFontMetricsF(screenFont(sizes.valuePx, true)).horizontalAdvance("389,000.90");
        QVERIFY2(word + figure + sizes.gap <= input.width,
            qPrintable(QStringLiteral("%1 + %2 + %3 > %4")
                           .arg(word)
                           .arg(figure)
                           .arg(sizes.gap)
                           .arg(input.width)));
    }

    // The plan for a card is kept for the next item of the same card: one of another
    // reserved height (a weighed label's pack line under the prices) must get the sizes a
    // first computation for its room gives, not those of the card without the line.
    void planForAnotherReservedHeight()
    {
        const QList<CardPrice> three = prices({ 12'345.5, 1'234.57, 99.9 });
        const ItemCardSizes::Input plain = card(QSize(1366, 768), three);
        ItemCardSizes::Input packed = plain;
        packed.reserved = plain.reserved * 4;
        // The same room, asked for as a card never seen: its own plan.
        ItemCardSizes::Input fresh = packed;
        fresh.height = packed.height - packed.reserved;
        fresh.reserved = 0;

        const ItemCardSizes::Result withoutLine = ItemCardSizes::compute(plain);
        const ItemCardSizes::Result withLine = ItemCardSizes::compute(packed);
        const ItemCardSizes::Result expected = ItemCardSizes::compute(fresh);
        QVERIFY2(expected.valuePx < withoutLine.valuePx, "the line must take room to matter");
        QCOMPARE(withLine.valuePx, expected.valuePx);
        QCOMPARE(withLine.namePx, expected.namePx);
        QCOMPARE(withLine.labelPx, expected.labelPx);
        QCOMPARE(withLine.nameBlock, expected.nameBlock);
        QCOMPARE(withLine.labelAbove, expected.labelAbove);
    }

    // Beside its figures a label takes at most its share of the width: a longer one is cut
    // to it, and the figures are as large as beside a label of that share exactly.
    void labelCutToItsShare()
    {
        const QSize window(1280, 800);
        const QString share = QStringLiteral("Chakana narx");
        // Longer, of the same words: the card shrinks figures only for a word that does not fit.
        const QString longer = (share + u' ').repeated(4).trimmed();
        const auto valuePx = [&](const QString &label) {
            return ItemCardSizes::compute(
                card(window, { CardPrice { label, MoneyFormat::moneyFormat(99'999.99) } }))
                .valuePx;
        };
        const ItemCardSizes::Result shortLabel = ItemCardSizes::compute(
            card(window, { CardPrice { share, MoneyFormat::moneyFormat(99'999.99) } }));
        QVERIFY(!shortLabel.labelAbove);
        QCOMPARE(valuePx(longer), shortLabel.valuePx);
        QCOMPARE(valuePx((share + u' ').repeated(12).trimmed()), shortLabel.valuePx);
    }

    // A card too narrow for five digits at 32 units keeps 32 for a price that fits at that
    // size; only a price too long for the width goes below.
    void shortPriceOnANarrowCardKeepsTheFloor()
    {
        const QSize window(1280, 800);
        ItemCardSizes::Input narrow = card(window, prices({ 5 }));
        narrow.width = 260;
        const int floor = qRound(32 * narrow.unit);
        QCOMPARE(ItemCardSizes::compute(narrow).valuePx, floor);
        narrow.prices = prices({ 99'999.99 });
        QVERIFY(ItemCardSizes::compute(narrow).valuePx < floor);
    }

    // At every screen size and number of prices, three lines of the name and the rows fit the
    // card's room, and the block kept for the name holds its three lines.
    void nameAndRowsFitTheCard_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("packLine");
        for (const QSize size : { QSize(800, 480), QSize(1024, 600), QSize(1280, 720),
                 QSize(1280, 800), QSize(1366, 768), QSize(1920, 1080), QSize(2560, 1440),
                 QSize(1080, 1920), QSize(800, 1280) }) {
            for (const int count : { 1, 2, 3, 5, 8 }) {
                for (const bool pack : { false, true })
                    QTest::addRow("%dx%d, %d%s", size.width(), size.height(), count,
                        pack ? ", pack line" : "")
                        << size << count << pack;
            }
        }
    }

    void nameAndRowsFitTheCard()
    {
        QFETCH(QSize, window);
        QFETCH(int, count);
        QFETCH(bool, packLine);
        ItemCardSizes::Input input = card(window, prices(QList<double>(count, 1'234.5)));
        if (packLine)
            input.reserved *= 2;
        const ItemCardSizes::Result sizes = ItemCardSizes::compute(input);
        const auto line = [](int px, bool bold) {
            QFont font(QStringLiteral("Inter500"));
            font.setPixelSize(px);
            font.setBold(bold);
            return std::ceil(QFontMetricsF(font).height());
        };
        const qreal name = 3 * line(sizes.namePx, true);
        QVERIFY2(sizes.nameBlock >= name - 0.5,
            qPrintable(
                QStringLiteral("block %1 for three lines of %2").arg(sizes.nameBlock).arg(name)));
        const qreal value = line(sizes.valuePx, true);
        const qreal label = sizes.labelLines * line(sizes.labelPx, false);
        const qreal row = sizes.labelAbove ? label + value : std::max(value, label);
        const qreal used = sizes.nameBlock + count * row + (count - 1);
        QVERIFY2(used <= input.height - input.reserved + 0.5,
            qPrintable(QStringLiteral("%1 of %2").arg(used).arg(input.height - input.reserved)));
    }
};

QTEST_MAIN(TestItemCardSizes)
#include "tst_item_card_sizes.moc"
