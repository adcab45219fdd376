#include "box_store/box.h"
#include "box_store/value.h"
#include "platform/app_identity.h"
#include "settings/settings_store.h"
#include "utils/blocking_wait.h"

#include <QCoreApplication>
#include <QDir>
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
        p->start(QStringLiteral(PC_BINARY_DIR "/tools/admin/price-checker-admin"),
            { QStringLiteral("settings") });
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
                       "idle_seconds: 60\n"));
    }

    // price-checker-admin set idle-seconds N: what it accepts, what it refuses, and that the
    // kiosk's start-up and the settings command read back what it saved.
    void setIdleSeconds_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<qint64>("saved");
        const QString key = QStringLiteral("idle-seconds");
        QTest::newRow("a minute and a half") << QStringList { key, "90" } << 0 << qint64(90);
        QTest::newRow("0: never") << QStringList { key, "0" } << 0 << qint64(0);
        QTest::newRow("a day, the most") << QStringList { key, "86400" } << 0 << qint64(86400);
        QTest::newRow("past a day") << QStringList { key, "86401" } << 64 << qint64(60);
        QTest::newRow("negative") << QStringList { key, "-5" } << 64 << qint64(60);
        QTest::newRow("not a number") << QStringList { key, "5s" } << 64 << qint64(60);
        QTest::newRow("huge") << QStringList { key, "99999999999999999999" } << 64 << qint64(60);
        QTest::newRow("no value") << QStringList { key } << 64 << qint64(60);
        QTest::newRow("unknown setting") << QStringList { "language", "2" } << 64 << qint64(60);
    }

    void setIdleSeconds()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(qint64, saved);
        QDir(SettingsStore::settingsDirectory()).removeRecursively();
        QProcess set;
        set.start(QStringLiteral(PC_BINARY_DIR "/tools/admin/price-checker-admin"),
            QStringList { QStringLiteral("set") } + arguments);
        QVERIFY(set.waitForFinished(60000));
        QCOMPARE(set.exitCode(), exitCode);
        if (exitCode == 0) {
            QCOMPARE(set.readAllStandardOutput(),
                QByteArray("idle_seconds: ") + QByteArray::number(saved) + '\n');
        }
        std::unique_ptr<QProcess> shown(runAdmin());
        QVERIFY(shown->readAllStandardOutput().endsWith(
            QByteArray("idle_seconds: ") + QByteArray::number(saved) + '\n'));

        SavedData::idleSeconds = -1;
        waitForTask(SettingsStore::instance().initialize());
        QCOMPARE(SavedData::idleSeconds, saved);
        // While the kiosk (here: this process) holds the settings, nothing is saved.
        QProcess held;
        held.start(QStringLiteral(PC_BINARY_DIR "/tools/admin/price-checker-admin"),
            { QStringLiteral("set"), QStringLiteral("idle-seconds"), QStringLiteral("5") });
        QVERIFY(held.waitForFinished(60000));
        QCOMPARE(held.exitCode(), 2);
        QVERIFY(held.readAllStandardError().contains("in use by the running kiosk"));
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
        waitForTask(myBox().put(box::Key(std::string(kIdleSecondsKey)), value));
        QCOMPARE(SavedData::getIdleSeconds(myBox()), kDefaultIdleSeconds);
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
