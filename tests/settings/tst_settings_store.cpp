#include "box_store/box.h"
#include "box_store/box_file.h"
#include "box_store/codec.h"
#include "box_store/crc32.h"
#include "box_store/file_layer.h"
#include "platform/app_identity.h"
#include "settings/settings_store.h"
#include "tasks/blocking_wait.h"
#include "token/token_protection.h"
#ifndef Q_OS_WIN
#include "unwritable_settings.h"
#endif

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>
#include <cstring>

namespace
{

QStringList g_log;
void capture(QtMsgType, const QMessageLogContext &, const QString &msg)
{
    g_log << msg;
}

QString settingsDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString dataPath()
{
    return settingsDir() + QStringLiteral("/zelt_price_checker_box.zbox");
}

QByteArray dataFile()
{
    QFile f(dataPath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void scrambleMirror()
{
    SavedData::isAuthenticated = true;
    SavedData::isDarkMode = true;
    SavedData::language = -5;
    SavedData::branchId = -5;
    SavedData::baseUrl = SavedData::token = SavedData::organisationId = SavedData::branchName
        = QStringLiteral("junk");
}

void restart()
{
    waitForTask(SettingsStore::instance().close());
    scrambleMirror();
    waitForTask(SettingsStore::instance().initialize());
}

void putRaw(const char *key, box::Value value)
{
    waitForTask(settingsBox().put(box::Key(std::string(key)), std::move(value)));
}

void verifyDefaults()
{
    QCOMPARE(SavedData::isAuthenticated, false);
    QCOMPARE(SavedData::isDarkMode, false);
    QCOMPARE(SavedData::language, 1);
    QCOMPARE(SavedData::branchId, 0);
    QCOMPARE(SavedData::baseUrl, QString());
    QCOMPARE(SavedData::token, QString());
    QCOMPARE(SavedData::organisationId, QString());
    QCOMPARE(SavedData::branchName, QString());
}

} // namespace

// The saved settings over the real settings file in the test's own data home.
class TestSettingsStore : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        g_log.clear();
        qInstallMessageHandler(capture);
        waitForTask(SettingsStore::instance().close());
        QDir(settingsDir()).removeRecursively();
        scrambleMirror();
        waitForTask(SettingsStore::instance().initialize());
    }
    void cleanup()
    {
        box::testing::clearFaults();
        qInstallMessageHandler(nullptr);
    }

    void firstStart()
    {
        verifyDefaults();
        QVERIFY(QFile::exists(dataPath()));
        QCOMPARE(dataFile(), QByteArray());
        const SettingsMap map = SavedData::asMap();
        QStringList keys;
        for (const auto &[k, v] : map)
            keys << k;
        QCOMPARE(keys,
            QStringList({ "is_authenticated", "is_dark_mode", "language", "branch_id",
                "current_price_type", "base_url", "str_token", "str_org_id", "str_branch_name" }));
        QCOMPARE(map[4].second, QVariant(qint64(1)));
        QVERIFY(g_log.isEmpty());
    }

    void savesSurviveARestart()
    {
        const QString token = QStringLiteral("eyJhbGciOi.секрет-TOKEN-42");
        auto &hive = SettingsStore::instance();
        waitForTask(hive.saveStrToken(token));
        waitForTask(hive.saveStrOrgID(QStringLiteral("org 7")));
        waitForTask(hive.saveStrBaseURL(QStringLiteral("http://127.0.0.1:8080/api/")));
        waitForTask(hive.saveBranchId(42));
        waitForTask(hive.saveStrBranchName(QStringLiteral("Филиал №1")));
        waitForTask(hive.saveCurrentPriceType(3));
        waitForTask(hive.saveIsAuthenticated());
        waitForTask(hive.saveLanguage(2));
        QCOMPARE(SavedData::token, token);
        QCOMPARE(SavedData::language, 2);

        const QByteArray file = dataFile();
        QVERIFY(!file.contains(token.toUtf8()));
        QVERIFY(!file.contains("TOKEN"));
        QVERIFY(file.contains(protectedTokenPrefix));

        restart();
        QCOMPARE(SavedData::isAuthenticated, true);
        QCOMPARE(SavedData::isDarkMode, false);
        QCOMPARE(SavedData::language, 2);
        QCOMPARE(SavedData::branchId, 42);
        QCOMPARE(SavedData::baseUrl, QStringLiteral("http://127.0.0.1:8080/api/"));
        QCOMPARE(SavedData::token, token);
        QCOMPARE(SavedData::organisationId, QStringLiteral("org 7"));
        QCOMPARE(SavedData::branchName, QStringLiteral("Филиал №1"));
        QCOMPARE(settingsBox().get(box::Key(std::string("current_price_type"))),
            std::optional(box::Value::integer(3)));
        QVERIFY(g_log.isEmpty());
    }

    void storedTokenForms_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("logged");
        QTest::newRow("plain value is the token") << "plain-token"
                                                  << "plain-token" << false;
        QTest::newRow("not base64") << "sealed1:***"
                                    << "" << true;
        QTest::newRow("too short") << "sealed1:AAAA"
                                   << "" << true;
        QTest::newRow("tampered") << "sealed1:"
                + QString::fromLatin1(QByteArray(60, 'x').toBase64())
                                  << "" << true;
    }
    void storedTokenForms()
    {
        QFETCH(QString, stored);
        QFETCH(QString, token);
        QFETCH(bool, logged);
        waitForTask(SettingsStore::instance().saveStrToken(QStringLiteral("make the key")));
        putRaw("str_token", box::Value::string(stored.toStdString()));
        g_log.clear();
        restart();
        QCOMPARE(SavedData::token, token);
        const QStringList unsealable = g_log.filter(QStringLiteral("cannot be unsealed"));
        QCOMPARE(unsealable.size(), logged ? 1 : 0);
        if (logged)
            QVERIFY(!unsealable[0].contains(stored.mid(8)));
    }

    // A token kept in the clear (an older version, or written by hand) is sealed at the first
    // start that reads it, and reads the same ever after; one that cannot be sealed is kept
    // and still used.
    void plainTokenIsSealedOnLoad()
    {
        const QString token = QStringLiteral("plain-секрет-42");
        putRaw("str_token", box::Value::string(token.toStdString()));
        restart();
        QCOMPARE(SavedData::token, token);
        QCOMPARE(g_log,
            QStringList { QStringLiteral(
                "The saved access token was kept in the clear; it is sealed now.") });
        const auto stored = settingsBox().get(box::Key(std::string("str_token")));
        QVERIFY(stored);
        QVERIFY(QString::fromStdString(stored->as<std::string>()).startsWith(protectedTokenPrefix));
        QVERIFY(!dataFile().mid(dataFile().lastIndexOf("str_token")).contains(token.toUtf8()));
        g_log.clear();
        restart();
        QCOMPARE(SavedData::token, token);
        QVERIFY(g_log.isEmpty());
    }

    // A value of the wrong type (another writer) reads as the default.
    void wrongTypeReadsAsDefault()
    {
        putRaw("language", box::Value::string("2"));
        putRaw("is_authenticated", box::Value::integer(1));
        restart();
        QCOMPARE(SavedData::language, 1);
        QCOMPARE(SavedData::isAuthenticated, false);
    }

    void refusedFileStartsAfresh()
    {
        waitForTask(SettingsStore::instance().saveLanguage(2));
        waitForTask(SettingsStore::instance().close());
        std::string bad;
        box::encodeEntry(bad, box::Key(std::string("str_org_id")), nullptr);
        bad[4] = 2; // key type that no reader knows, with the check value made to match
        const std::uint32_t crc = box::crc32(bad.data(), bad.size() - 4);
        std::memcpy(bad.data() + bad.size() - 4, &crc, 4);
        QFile f(dataPath());
        QVERIFY(f.open(QIODevice::Append));
        f.write(bad.data(), qint64(bad.size()));
        f.close();

        scrambleMirror();
        waitForTask(SettingsStore::instance().initialize());
        verifyDefaults();
        QCOMPARE(dataFile(), QByteArray());
    }

#ifndef Q_OS_WIN
    // Only a file read and found damaged starts afresh. A file this user cannot open for
    // writing is kept byte for byte, and the open fails with the sentence staff can act on.
    void unusableFileIsKept_data()
    {
        QTest::addColumn<bool>("folderInItsPlace");
        QTest::addColumn<bool>("compactionAlone");
        QTest::newRow("owned by root, mode 0644, in the user's folder") << false << false;
        QTest::newRow("a folder where the file should be") << true << false;
        // An interrupted compaction's file, which the open makes the data file.
        QTest::newRow("the compaction file alone, owned by root") << false << true;
    }
    void unusableFileIsKept()
    {
        QFETCH(bool, folderInItsPlace);
        QFETCH(bool, compactionAlone);
        waitForTask(SettingsStore::instance().saveLanguage(2));
        waitForTask(SettingsStore::instance().close());
        QByteArray before;
        QString reason;
        if (folderInItsPlace) {
            QVERIFY(QFile::remove(dataPath()));
            QVERIFY(QDir().mkdir(dataPath()));
            QVERIFY(QFile::exists(dataPath() + QStringLiteral("/../zelt_price_checker_box.zbox")));
            reason = QStringLiteral(": Is a directory");
        } else {
            before = dataFile();
            QVERIFY(!before.isEmpty());
            const QString file = compactionAlone ? dataPath() + u'c' : dataPath();
            if (compactionAlone)
                QVERIFY(QFile::rename(dataPath(), file));
            QVERIFY(unwritable_settings::prepare(settingsDir(), file));
            reason = QStringLiteral(": Permission denied");
        }
        g_log.clear();
        scrambleMirror();
        QString failure;
        {
            const unwritable_settings::AsOther other;
            QVERIFY(other.ok());
            try {
                waitForTask(SettingsStore::instance().initialize());
            } catch (const SettingsUnavailable &e) {
                failure = QString::fromUtf8(e.what());
            }
        }
        QCOMPARE(failure,
            QStringLiteral("the settings file cannot be written by this user: Cannot open ")
                + QDir::toNativeSeparators(dataPath()) + reason);
        // Only the restore of the compaction file, which the open does before it fails.
        const QStringList logged = compactionAlone
            ? QStringList { QStringLiteral("Restoring compacted file.") }
            : QStringList();
        QCOMPARE(g_log, logged);
        QVERIFY(!QFile::exists(settingsDir() + QStringLiteral("/zelt_price_checker_box.lock")));
        if (folderInItsPlace) {
            QVERIFY(QFileInfo(dataPath()).isDir());
            QVERIFY(QDir(dataPath()).removeRecursively());
        } else {
            QCOMPARE(dataFile(), before);
            QVERIFY(QFile::remove(dataPath()));
        }
    }
#endif

    // The files of a box that another process holds are in use, not broken: nothing is
    // logged as unreadable and nothing is deleted.
    void lockedBoxIsLeftAlone()
    {
        waitForTask(SettingsStore::instance().saveLanguage(2));
        waitForTask(SettingsStore::instance().close());
        const QByteArray before = dataFile();
        std::map<box::Key, box::Value> values;
        auto holder = box::BoxFile::open(
            box::defaultFileLayer(), settingsDir().toStdString(), "zelt_price_checker_box", values);
        QVERIFY_THROWS_EXCEPTION(
            box::LockedError, waitForTask(SettingsStore::instance().initialize()));
        QVERIFY2(g_log.isEmpty(), qPrintable(g_log.join(u'\n')));
        QCOMPARE(dataFile(), before);
        holder.reset();
        waitForTask(SettingsStore::instance().initialize());
        QCOMPARE(SavedData::language, 2);
    }

    // A chosen branch and the signed-in flag are one write: whatever fault meets it (nothing
    // written, half written, written but not made durable), none of them is saved, also after
    // a restart; without a fault all are.
    void saveBranchIsOneWrite_data()
    {
        QTest::addColumn<int>("fault");
        QTest::newRow("write fails") << 0;
        QTest::newRow("half written") << 1;
        QTest::newRow("sync fails") << 2;
        QTest::newRow("none fails") << -1;
    }

    void saveBranchIsOneWrite()
    {
        QFETCH(int, fault);
        const QString name = QStringLiteral("Филиал №2");
        if (fault == 0)
            box::defaultFileLayer().failAt(box::FileOp::Write);
        else if (fault == 1)
            box::defaultFileLayer().failWriteHalfway();
        else if (fault == 2)
            box::defaultFileLayer().failAt(box::FileOp::Sync);
        try {
            waitForTask(SettingsStore::instance().saveBranch(42, name, 3));
            QCOMPARE(fault, -1);
        } catch (const std::exception &) {
            QVERIFY(fault >= 0);
        }
        box::testing::clearFaults();
        const bool saved = fault < 0;
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(SavedData::branchId, saved ? 42 : 0);
            QCOMPARE(SavedData::branchName, saved ? name : QString());
            QCOMPARE(settingsBox().get(box::Key(std::string("current_price_type"))),
                saved ? std::optional(box::Value::integer(3)) : std::nullopt);
            QCOMPARE(SavedData::isAuthenticated, saved);
            restart();
        }
    }

    void failedSaves()
    {
        auto &hive = SettingsStore::instance();
        waitForTask(hive.saveLanguage(2));
        waitForTask(hive.saveStrToken(QStringLiteral("old-token")));
        g_log.clear();

        box::testing::failNextWrites();
        QVERIFY_THROWS_EXCEPTION(std::exception, waitForTask(hive.saveLanguage(0)));
        QCOMPARE(SavedData::language, 2);
        QCOMPARE(settingsBox().get(box::Key(std::string("language"))),
            std::optional(box::Value::integer(2)));

        box::testing::failNextWrites();
        waitForTask(hive.saveStrToken(QStringLiteral("new-token")));
        QCOMPARE(SavedData::token, QStringLiteral("old-token"));
        QCOMPARE(g_log.size(), 1);
        QVERIFY(g_log[0].startsWith(QStringLiteral("error in save token: ")));
        QVERIFY(!g_log[0].contains(QStringLiteral("new-token")));

        waitForTask(hive.saveLanguage(0)); // the fault was for one write only
        restart();
        QCOMPARE(SavedData::language, 0);
        QCOMPARE(SavedData::token, QStringLiteral("old-token"));
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    setApplicationIdentity();
    TestSettingsStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settings_store.moc"
