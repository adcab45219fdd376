#include "platform/app_identity.h"
#include "utils/blocking_wait.h"
#include "utils/helpers/my_hive.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTest>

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
        QDir(MyHive::settingsDirectory()).removeRecursively();
        auto &hive = MyHive::instance();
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
                       "str_branch_name: \n"));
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
