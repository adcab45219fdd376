#include "settings/settings_table.h"

#include <QDebug>
#include <QFile>
#include <QTest>

// The one table of settings, against what must never change (the keys in the settings files
// of every device out there) and against the README's list, which people read.
class TestSettingsTable : public QObject
{
    Q_OBJECT
private slots:
    void keysAsStored()
    {
        QStringList keys;
        for (const settings_table::Setting &s : settings_table::all())
            keys << QLatin1String(s.key);
        QCOMPARE(keys,
            QStringList(
                { "is_authenticated", "is_dark_mode", "language", "branch_id", "current_price_type",
                    "base_url", "str_token", "str_org_id", "str_branch_name", "idle_seconds",
                    "scan_end_gap_ms", "in_store_labels", "language_name", "default_language",
                    "keep_customer_language", "main_price_first", "money_two_decimals",
                    "money_currency", "money_currency_before", "money_grouping", "unit_words" }));
    }

    // The README's settings list is the table as the code has it, row for row.
    void readmeListsEverySetting()
    {
        QFile readme(QStringLiteral(PC_SOURCE_DIR "/README.md"));
        QVERIFY(readme.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(readme.readAll());
        const QString head = QStringLiteral("| name | key |");
        const qsizetype start = text.indexOf(head);
        QVERIFY2(start >= 0, "README.md has no settings table");
        qsizetype end = text.indexOf(QStringLiteral("\n\n"), start);
        const QString table = text.mid(start, end - start + 1);
        if (table != settings_table::markdownTable()) {
            qInfo().noquote() << settings_table::markdownTable();
            QFAIL("README.md's settings table differs from the code's; it should read as above");
        }
    }

    void parse_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QVariant>("parsed"); // invalid: refused
        QTest::newRow("idle") << "idle-seconds" << QStringList { "30" } << QVariant(qint64(30));
        QTest::newRow("idle, the most")
            << "idle-seconds" << QStringList { "86400" } << QVariant(qint64(86400));
        QTest::newRow("idle past") << "idle-seconds" << QStringList { "86401" } << QVariant();
        QTest::newRow("idle signed") << "idle-seconds" << QStringList { "+3" } << QVariant();
        QTest::newRow("idle empty") << "idle-seconds" << QStringList { "" } << QVariant();
        QTest::newRow("gap") << "scan-end-gap-ms" << QStringList { "150" } << QVariant(qint64(150));
        // A language by its name, its saved code as the name; the kiosk's catalogue says later
        // whether it has the language.
        QTest::newRow("language") << "language" << QStringList { "en" } << QVariant("en");
        QTest::newRow("language code") << "language" << QStringList { "0" } << QVariant("en");
        QTest::newRow("a translation file's language")
            << "language" << QStringList { "uz_Cyrl" } << QVariant("uz_Cyrl");
        QTest::newRow("language, not a name")
            << "language" << QStringList { "../kk" } << QVariant();
        QTest::newRow("default language")
            << "default-language" << QStringList { "2" } << QVariant("uz");
        QTest::newRow("keep yes") << "keep-customer-language" << QStringList { "yes" }
                                  << QVariant(true);
        QTest::newRow("keep, a flag's word")
            << "keep-customer-language" << QStringList { "true" } << QVariant();
        QTest::newRow("switch off")
            << "main-price-first" << QStringList { "off" } << QVariant(false);
        QTest::newRow("switch, yes") << "money-two-decimals" << QStringList { "yes" } << QVariant();
        QTest::newRow("currency before") << "money-currency" << QStringList { "$", "before" }
                                         << QVariant(QStringList { "$", "before" });
        QTest::newRow("no currency")
            << "money-currency" << QStringList {} << QVariant(QStringList { "", "after" });
        QTest::newRow("currency, three words")
            << "money-currency" << QStringList { "$", "before", "x" } << QVariant();
        QTest::newRow("currency's place alone")
            << "money-currency-before" << QStringList { "on" } << QVariant();
        QTest::newRow("grouping by name")
            << "money-grouping" << QStringList { "apostrophe" } << QVariant("'");
        QTest::newRow("grouping by its sign")
            << "money-grouping" << QStringList { "," } << QVariant();
        QTest::newRow("unit words") << "unit-words" << QStringList { "3=l", "2=kg|кг|kg" }
                                    << QVariant(QStringLiteral("2=kg|кг|kg 3=l"));
        QTest::newRow("unit words, a code twice")
            << "unit-words" << QStringList { "2=kg", "2=l" } << QVariant();
        QTest::newRow("language name") << "language-name" << QStringList { "kk" } << QVariant();
        QTest::newRow("layouts") << "in-store-labels"
                                 << QStringList { "20-24:IIIIIWWwww:item", "25:IIIIIPPPpp:zeroed" }
                                 << QVariant(QStringLiteral(
                                        "20-24:IIIIIWWwww:item 25:IIIIIPPPpp:zeroed"));
        QTest::newRow("no layouts") << "in-store-labels" << QStringList {} << QVariant(QString());
        QTest::newRow("a wrong layout")
            << "in-store-labels" << QStringList { "30:IIIIIWWwww:item" } << QVariant();
        QTest::newRow("the sign-in's") << "server" << QStringList { "http://x/" } << QVariant();
        QTest::newRow("nobody's") << "dark-mode" << QStringList { "true" } << QVariant();
    }

    void parse()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, values);
        QFETCH(QVariant, parsed);
        const settings_table::Setting *setting = settings_table::byName(name);
        QVERIFY(setting);
        QString why;
        const std::optional<QVariant> got = settings_table::parse(*setting, values, &why);
        if (!parsed.isValid()) {
            QVERIFY(!got);
            QVERIFY(!why.isEmpty());
            return;
        }
        QVERIFY2(got, qPrintable(why));
        QCOMPARE(*got, parsed);
    }
};

QTEST_GUILESS_MAIN(TestSettingsTable)
#include "tst_settings_table.moc"
