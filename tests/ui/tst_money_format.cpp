#include "ui/money_format.h"

#include <QTest>
#include <clocale>
#include <cmath>
#include <limits>

class TestMoneyFormat : public QObject
{
    Q_OBJECT
private slots:
    void format_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        using L = std::numeric_limits<double>;
        const QString max = QStringLiteral(
            "179,769,313,486,231,570,814,527,423,731,704,356,798,070,567,525,844,996,598,917,"
            "476,803,157,260,780,028,538,760,589,558,632,766,878,171,540,458,953,514,382,464,"
            "234,321,326,889,464,182,768,467,546,703,537,516,986,049,910,576,551,282,076,245,"
            "490,090,389,328,944,075,868,508,455,133,942,304,583,236,903,222,948,165,808,559,"
            "332,123,348,274,797,826,204,144,723,168,738,177,180,919,299,881,250,404,026,184,"
            "124,858,368");
        const struct {
            const char *tag;
            double value;
            QString text;
        } rows[] = {
            { "0", 0, "0" },
            { "0.5", 0.5, "0.5" },
            { "12.3", 12.3, "12.3" },
            { "12.05", 12.05, "12.05" },
            { "99.999", 99.999, "100" },
            { "1234.567", 1234.567, "1,234.57" },
            { "2.675 stored below the half", 2.675, "2.67" },
            { "12345.5", 12345.5, "12,345.5" },
            { "1000000", 1000000, "1,000,000" },
            { "-1500", -1500, "-1,500" },
            { "negative zero", -0.0, "-0" },
            { "rounds to -0", -0.004, "-0" },
            { "999.995 stored above the half", 999.995, "1,000" },
            { "0.005 stored above the half", 0.005, "0.01" },
            { "exact half away from zero", 0.125, "0.13" },
            { "negative exact half", -0.375, "-0.38" },
            { "carry through nines", 999999.996, "1,000,000" },
            { "hundred", 100, "100" },
            { "groups", 1234567.891, "1,234,567.89" },
            { "1e15", 1e15, "1,000,000,000,000,000" },
            { "largest", L::max(), max },
            { "lowest", L::lowest(), "-" + max },
            { "smallest normal", L::min(), "0" },
            { "smallest subnormal", L::denorm_min(), "0" },
            { "negative subnormal", -L::denorm_min(), "-0" },
            { "nan", L::quiet_NaN(), "NaN" },
            { "negative nan", -L::quiet_NaN(), "NaN" },
            { "infinity", L::infinity(), "∞" },
            { "negative infinity", -L::infinity(), "-∞" },
        };
        for (const auto &row : rows)
            QTest::newRow(row.tag) << row.value << row.text;
    }

    void format()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(MoneyFormat::moneyFormat(value), text);
    }

    // Regional settings must not leak in: a locale with other separators changes nothing.
    void ignoresLocale()
    {
        const QLocale previous;
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        std::setlocale(LC_ALL, "de_DE.UTF-8");
        const QString text = MoneyFormat::moneyFormat(1234567.5);
        std::setlocale(LC_ALL, "C");
        QLocale::setDefault(previous);
        QCOMPARE(text, QStringLiteral("1,234,567.5"));
    }
};

QTEST_GUILESS_MAIN(TestMoneyFormat)
#include "tst_money_format.moc"
