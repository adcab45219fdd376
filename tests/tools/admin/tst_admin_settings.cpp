#include "box_store/box.h"
#include "box_store/value.h"
#include "log_capture.h"
#include "platform/app_identity.h"
#include "settings/settings_store.h"
#include "tasks/blocking_wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <stdexcept>

// price-checker-admin settings, run as its own process on this test's settings folder.
class TestAdminSettings : public QObject
{
    Q_OBJECT

    static QProcess *runAdmin()
    {
        auto *p = new QProcess;
        p->start(QStringLiteral(PC_ADMIN_PROGRAM), { QStringLiteral("settings") });
        p->waitForFinished(60000);
        return p;
    }

private slots:
    void showsTheNineKeysWithTheTokenMasked()
    {
        QDir(SettingsStore::settingsDirectory()).removeRecursively();
        auto &hive = SettingsStore::instance();
        waitForTask(hive.initialize());
        waitForTask(hive.saveStrToken(QStringLiteral("secret-token")));
        waitForTask(hive.saveStrOrgID(QStringLiteral("org 7")));
        waitForTask(hive.saveLanguage(2));
        waitForTask(hive.saveIsAuthenticated());

        // While the kiosk (here: this process) holds the box, the tool says so.
        std::unique_ptr<QProcess> p(runAdmin());
        QCOMPARE(p->exitCode(), 2);
        QVERIFY(p->readAllStandardError().contains("in use by the running kiosk"));
        QCOMPARE(p->readAllStandardOutput(), QByteArray());

        waitForTask(hive.close());
        p.reset(runAdmin());
        QCOMPARE(p->readAllStandardError(), QByteArray());
        QCOMPARE(p->exitCode(), 0);
        QCOMPARE(p->readAllStandardOutput(),
            QByteArray("is_authenticated: true\n"
                       "is_dark_mode: false\n"
                       "language: 2\n"
                       "branch_id: 0\n"
                       "current_price_type: 1\n"
                       "base_url: \n"
                       "str_token: ********\n"
                       "str_org_id: org 7\n"
                       "str_branch_name: \n"
                       "idle_seconds: 60\n"
                       "scan_end_gap_ms: 0\n"
                       "in_store_labels: \n"
                       "main_price_first: on\n"
                       "money_two_decimals: off\n"
                       "money_currency: \n"
                       "money_currency_before: off\n"
                       "money_grouping: comma\n"
                       "unit_words: \n"
                       "language_name: \n"
                       "default_language: ru\n"
                       "keep_customer_language: false\n"));
    }

    // price-checker-admin set SETTING VALUE...: what it accepts, what it refuses, and that the
    // kiosk's start-up and the settings command read back what it saved. `line` is the
    // "key: value" line of the setting after the command, saved or not.
    void setCommand_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("line");
        const QString idle = QStringLiteral("idle-seconds");
        const QString idleDefault = QStringLiteral("idle_seconds: 60");
        QTest::newRow("a minute and a half")
            << QStringList { idle, "90" } << 0 << "idle_seconds: 90";
        QTest::newRow("0: never") << QStringList { idle, "0" } << 0 << "idle_seconds: 0";
        QTest::newRow("a day, the most")
            << QStringList { idle, "86400" } << 0 << "idle_seconds: 86400";
        QTest::newRow("past a day") << QStringList { idle, "86401" } << 64 << idleDefault;
        QTest::newRow("negative") << QStringList { idle, "-5" } << 64 << idleDefault;
        QTest::newRow("not a number") << QStringList { idle, "5s" } << 64 << idleDefault;
        QTest::newRow("huge") << QStringList { idle, "99999999999999999999" } << 64 << idleDefault;
        QTest::newRow("no value") << QStringList { idle } << 64 << idleDefault;
        QTest::newRow("unknown setting") << QStringList { "volume", "2" } << 64 << idleDefault;

        const QString language = QStringLiteral("language");
        QTest::newRow("language by name") << QStringList { language, "uz" } << 0 << "language: 2";
        QTest::newRow("English by its saved code")
            << QStringList { language, "0" } << 0 << "language: 0";
        QTest::newRow("a language without its file")
            << QStringList { language, "kk" } << 64 << "language: 1";
        QTest::newRow("a code of no language")
            << QStringList { language, "3" } << 64 << "language: 1";
        QTest::newRow("default English")
            << QStringList { "default-language", "en" } << 0 << "default_language: en";
        QTest::newRow("default of no language")
            << QStringList { "default-language", "Russian" } << 64 << "default_language: ru";
        QTest::newRow("customer's language kept") << QStringList { "keep-customer-language", "yes" }
                                                  << 0 << "keep_customer_language: true";
        QTest::newRow("kept, neither yes nor no") << QStringList { "keep-customer-language", "1" }
                                                  << 64 << "keep_customer_language: false";

        const QString gap = QStringLiteral("scan-end-gap-ms");
        QTest::newRow("gap 150 ms") << QStringList { gap, "150" } << 0 << "scan_end_gap_ms: 150";
        QTest::newRow("gap off") << QStringList { gap, "0" } << 0 << "scan_end_gap_ms: 0";
        QTest::newRow("gap, the most")
            << QStringList { gap, "10000" } << 0 << "scan_end_gap_ms: 10000";
        QTest::newRow("gap past the most")
            << QStringList { gap, "10001" } << 64 << "scan_end_gap_ms: 0";
        QTest::newRow("gap with a unit")
            << QStringList { gap, "150ms" } << 64 << "scan_end_gap_ms: 0";
        QTest::newRow("gap twice")
            << QStringList { gap, "150", "200" } << 64 << "scan_end_gap_ms: 0";

        const QString labels = QStringLiteral("in-store-labels");
        QTest::newRow("two layouts")
            << QStringList { labels, "20-24:IIIIIWWwww:item", "25:IIIIIPPPpp:zeroed" } << 0
            << "in_store_labels: 20-24:IIIIIWWwww:item 25:IIIIIPPPpp:zeroed";
        QTest::newRow("layouts in one argument")
            << QStringList { labels, " 20:IIIIIWWwww:item  21:IIIIIPPPPP:item" } << 0
            << "in_store_labels: 20:IIIIIWWwww:item 21:IIIIIPPPPP:item";
        QTest::newRow("none") << QStringList { labels } << 0 << "in_store_labels: ";
        QTest::newRow("a wrong layout saves none of them")
            << QStringList { labels, "20:IIIIIWWwww:item", "30:IIIIIWWwww:item" } << 64
            << "in_store_labels: ";

        QTest::newRow("main price off")
            << QStringList { "main-price-first", "off" } << 0 << "main_price_first: off";
        QTest::newRow("main price, not a switch")
            << QStringList { "main-price-first", "yes" } << 64 << "main_price_first: on";
        QTest::newRow("two decimals")
            << QStringList { "money-two-decimals", "on" } << 0 << "money_two_decimals: on";
        QTest::newRow("currency after")
            << QStringList { "money-currency", "сум" } << 0 << "money_currency: сум";
        QTest::newRow("currency before")
            << QStringList { "money-currency", "$", "before" } << 0 << "money_currency_before: on";
        QTest::newRow("currency too long")
            << QStringList { "money-currency", "123456789" } << 64 << "money_currency: ";
        QTest::newRow("currency, place unknown")
            << QStringList { "money-currency", "$", "left" } << 64 << "money_currency: ";
        QTest::newRow("grouping space")
            << QStringList { "money-grouping", "space" } << 0 << "money_grouping: space";
        QTest::newRow("grouping, unknown sign")
            << QStringList { "money-grouping", "_" } << 64 << "money_grouping: comma";
        QTest::newRow("unit words") << QStringList { "unit-words", "2=kg|кг|kg", "3=l" } << 0
                                    << "unit_words: 2=kg|кг|kg 3=l";
        QTest::newRow("unit words, two words only")
            << QStringList { "unit-words", "2=kg|кг" } << 64 << "unit_words: ";
        QTest::newRow("unit words, no code")
            << QStringList { "unit-words", "kg" } << 64 << "unit_words: ";
    }

    void setCommand()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, line);
        QDir(SettingsStore::settingsDirectory()).removeRecursively();
        QProcess set;
        set.start(
            QStringLiteral(PC_ADMIN_PROGRAM), QStringList { QStringLiteral("set") } + arguments);
        QVERIFY(set.waitForFinished(60000));
        QCOMPARE(set.exitCode(), exitCode);
        if (exitCode == 0)
            QVERIFY(QString::fromUtf8(set.readAllStandardOutput()).split(u'\n').contains(line));
        else
            QVERIFY(set.readAllStandardError().contains("usage: price-checker-admin set"));
        std::unique_ptr<QProcess> shown(runAdmin());
        QVERIFY(QString::fromUtf8(shown->readAllStandardOutput()).split(u'\n').contains(line));

        SavedData::idleSeconds = -1;
        SavedData::scanEndGapMs = -1;
        SavedData::inStoreLabels = barcodes::parseLabelLayouts("29:IIIIIPPPPP:item").layouts;
        SavedData::language = -1;
        SavedData::defaultLanguage.clear();
        SavedData::keepCustomerLanguage = false;
        waitForTask(SettingsStore::instance().initialize());
        const QStringList mirrored {
            QStringLiteral("language: %1").arg(SavedData::language),
            QStringLiteral("default_language: ") + SavedData::defaultLanguage,
            QStringLiteral("keep_customer_language: ")
                + (SavedData::keepCustomerLanguage ? "true" : "false"),
            QStringLiteral("idle_seconds: %1").arg(SavedData::idleSeconds),
            QStringLiteral("scan_end_gap_ms: %1").arg(SavedData::scanEndGapMs),
            QStringLiteral("in_store_labels: ")
                + QString::fromStdString(barcodes::formatLabelLayouts(SavedData::inStoreLabels)),
            QStringLiteral("main_price_first: ") + (SavedData::mainPriceFirst ? "on" : "off"),
            QStringLiteral("money_two_decimals: ")
                + (SavedData::moneyShape.twoDecimals ? "on" : "off"),
            QStringLiteral("money_currency: ") + SavedData::moneyShape.currency,
            QStringLiteral("money_currency_before: ")
                + (SavedData::moneyShape.currencyBefore ? "on" : "off"),
            QStringLiteral("money_grouping: ") + groupingName(SavedData::moneyShape.grouping),
            QStringLiteral("unit_words: ") + formatUnitWords(SavedData::unitWords),
        };
        QVERIFY2(mirrored.contains(line), qPrintable(mirrored.join(u'|')));
        // While the kiosk (here: this process) holds the settings, nothing is saved.
        QProcess held;
        held.start(QStringLiteral(PC_ADMIN_PROGRAM),
            { QStringLiteral("set"), QStringLiteral("idle-seconds"), QStringLiteral("5") });
        QVERIFY(held.waitForFinished(60000));
        QCOMPARE(held.exitCode(), 2);
        QVERIFY(held.readAllStandardError().contains("in use by the running kiosk"));
        waitForTask(SettingsStore::instance().close());
    }

    // A language of a translation file in the settings folder's languages folder can be set;
    // it is saved as its own code with its name, and start-up reads it back.
    void setLanguageOfATranslationFile()
    {
        QDir(SettingsStore::settingsDirectory()).removeRecursively();
        const QString languages = SettingsStore::settingsDirectory() + QStringLiteral("/languages");
        QVERIFY(QDir().mkpath(languages));
        QVERIFY(QFile::copy(QStringLiteral(PC_TEST_LANGUAGES_DIR "/price-checker_kk.qm"),
            languages + QStringLiteral("/price-checker_kk.qm")));
        QProcess set;
        set.start(QStringLiteral(PC_ADMIN_PROGRAM),
            { QStringLiteral("set"), QStringLiteral("language"), QStringLiteral("kk") });
        QVERIFY(set.waitForFinished(60000));
        QCOMPARE(set.exitCode(), 0);
        QCOMPARE(set.readAllStandardOutput(), QByteArray("language: 100\nlanguage_name: kk\n"));
        std::unique_ptr<QProcess> shown(runAdmin());
        QVERIFY(shown->readAllStandardOutput().contains("\nlanguage_name: kk\n"));
        waitForTask(SettingsStore::instance().initialize());
        QCOMPARE(SavedData::languageByName(), QStringLiteral("kk"));
        waitForTask(SettingsStore::instance().close());
    }

    // Layouts and a gap that the set command would refuse (written by some other program) are
    // not used; start-up says why in the log.
    void storedLabelsThatAreNoLayouts()
    {
        QDir(SettingsStore::settingsDirectory()).removeRecursively();
        waitForTask(SettingsStore::instance().initialize());
        waitForTask(settingsBox().put(box::Key(std::string(kInStoreLabelsKey)),
            box::Value::string("20:IIIIIWWwww:item 19:IIIII:item")));
        waitForTask(settingsBox().put(
            box::Key(std::string(kScanEndGapMsKey)), box::Value::integer(kMaxScanEndGapMs + 1)));
        waitForTask(SettingsStore::instance().close());
        SavedData::inStoreLabels = barcodes::parseLabelLayouts("21:IIIIIPPPPP:item").layouts;
        LogCapture log;
        waitForTask(SettingsStore::instance().initialize());
        QVERIFY(SavedData::inStoreLabels.empty());
        QCOMPARE(SavedData::scanEndGapMs, 0);
        QVERIFY2(
            log.lines().contains(QStringLiteral("The saved in-store label layouts are not used: "
                                                "\"19:IIIII:item\": the prefixes are one "
                                                "from 20 to 29, or a range such as 20-24")),
            qPrintable(log.lines().join(u'\n')));
        waitForTask(SettingsStore::instance().close());
    }

    // A value that the set command cannot write (some other program's) reads as the default.
    void storedIdleSecondsOutOfRange_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("negative") << 0;
        QTest::newRow("past a day") << 1;
        QTest::newRow("text") << 2;
    }

    void storedIdleSecondsOutOfRange()
    {
        QFETCH(int, kind);
        QDir(SettingsStore::settingsDirectory()).removeRecursively();
        waitForTask(SettingsStore::instance().initialize());
        const box::Value value = kind == 0 ? box::Value::integer(-1)
            : kind == 1                    ? box::Value::integer(kMaxIdleSeconds + 1)
                                           : box::Value::string("30");
        waitForTask(settingsBox().put(box::Key(std::string(kIdleSecondsKey)), value));
        QCOMPARE(SavedData::getIdleSeconds(settingsBox()), kDefaultIdleSeconds);
        QVERIFY_THROWS_EXCEPTION(
            std::out_of_range, waitForTask(SettingsStore::instance().saveIdleSeconds(-1)));
        waitForTask(SettingsStore::instance().close());
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    setApplicationIdentity();
    TestAdminSettings test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_admin_settings.moc"
