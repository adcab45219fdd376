#include "platform/app_identity.h"
#include "quick_items.h"
#include "settings/settings_store.h"
#include "tasks/blocking_wait.h"
#include "ui/providers/language_provider.h"
#include "ui/screen_stack/routes.h"
#include "ui/size_config.h"

#include <QQmlApplicationEngine>
#include <QQmlEngine>
#include <QQuickView>
#include <QQuickWindow>
#include <QTest>

namespace
{
const QUrl homePageUrl = screenUrl(QmlScreen::homePage);

void saveSignIn(bool isAuthenticated, const QString &token, const QString &baseUrl)
{
    SavedData::isAuthenticated = isAuthenticated;
    SavedData::token = token;
    SavedData::baseUrl = baseUrl;
}

// The screen StartScreen shows: its one visible screen below it.
QQuickItem *shownScreen(QQuickItem *wrapper)
{
    for (const char *name : { "homePage", "loginPage" }) {
        const QList<QQuickItem *> found = findItems(wrapper, QString::fromLatin1(name), true);
        if (found.size() == 1)
            return found.constFirst();
    }
    return nullptr;
}

void checkUnits(qreal width, qreal height)
{
    QVERIFY(qFuzzyCompare(SizeConfig::horizontal(), width / 100));
    QVERIFY(qFuzzyCompare(SizeConfig::vertical(), height / 100));
    QVERIFY(qFuzzyCompare(SizeConfig::sp(), height / 300));
}
} // namespace

// The root view: the start-screen rule, the size units following the window, and the chooser
// keeping or replacing its screen (also while the login flow's price check screen covers it).
// The process starts in English, which the flag button never chooses itself.
class TestRootView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        setApplicationIdentity();
        waitForTask(SettingsStore::instance().initialize());
        SavedData::language = 0;
    }

    void startScreenRule_data()
    {
        QTest::addColumn<bool>("isAuthenticated");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("baseUrl");
        QTest::addColumn<QString>("screen");

        const QString url = QStringLiteral("http://127.0.0.1:9/");
        QTest::newRow("complete sign-in") << true << "t" << url << "homePage";
        QTest::newRow("flag, no token") << true << "" << url << "loginPage";
        QTest::newRow("flag, no server address") << true << "t"
                                                 << ""
                                                 << "loginPage";
        QTest::newRow("token and address, no flag") << false << "t" << url << "loginPage";
        QTest::newRow("defaults") << false << ""
                                  << ""
                                  << "loginPage";
    }

    void startScreenRule()
    {
        QFETCH(bool, isAuthenticated);
        QFETCH(QString, token);
        QFETCH(QString, baseUrl);
        QFETCH(QString, screen);
        saveSignIn(isAuthenticated, token, baseUrl);
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.resize(640, 480);
        view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/PriceChecker/StartScreen.qml")));
        QVERIFY2(view.status() == QQuickView::Ready, qPrintable(view.errors().value(0).toString()));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QQuickItem *shown = shownScreen(view.rootObject());
        QVERIFY(shown);
        QCOMPARE(shown->objectName(), screen);
    }

    void unitsAndScreenFollowTheWindow()
    {
        saveSignIn(false, QString(), QString());
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.load(QUrl(QStringLiteral("qrc:/qt/qml/PriceChecker/App.qml")));
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(ScreenStack::instance()->depth(), 1);
        QQuickItem *wrapper = ScreenStack::instance()->top()->item();
        QCOMPARE(wrapper->objectName(), QStringLiteral("wrapper"));
        checkUnits(1280, 800);
        QCOMPARE(SizeConfig::horizontal(), 12.8);
        QCOMPARE(SizeConfig::vertical(), 8.0);

        // Same answer: the same login screen, new units.
        QQuickItem *login = shownScreen(wrapper);
        QCOMPARE(login->objectName(), QStringLiteral("loginPage"));
        window->resize(1000, 600);
        QTRY_VERIFY(qFuzzyCompare(SizeConfig::vertical(), 6.0));
        checkUnits(1000, 600);
        QCOMPARE(shownScreen(wrapper), login);

        // As the login flow ends: sign-in saved, then its price check screen slides in on top.
        saveSignIn(true, QStringLiteral("t"), QStringLiteral("http://127.0.0.1:9/"));
        ScreenEntry *top = ScreenStack::instance()->push(slideInRoute(homePageUrl)).entry();
        QTRY_COMPARE(top->progress(), 1.0);
        QQuickItem *visibleHome = top->item();
        QCOMPARE(visibleHome->objectName(), QStringLiteral("homePage"));

        // The next resize replaces the covered login screen by a covered price check screen.
        window->resize(1100, 700);
        QTRY_VERIFY(qFuzzyCompare(SizeConfig::vertical(), 7.0));
        checkUnits(1100, 700);
        QCOMPARE(ScreenStack::instance()->top(), top);
        QCOMPARE(top->item(), visibleHome);
        QVERIFY(findItems(wrapper, QStringLiteral("loginPage"), false).isEmpty());
        QList<QQuickItem *> coveredHome = findItems(wrapper, QStringLiteral("homePage"), false);
        QCOMPARE(coveredHome.size(), 1);
        QVERIFY(coveredHome.constFirst() != visibleHome);

        // And keeps it at the following one.
        window->resize(1280, 800);
        QTRY_VERIFY(qFuzzyCompare(SizeConfig::vertical(), 8.0));
        QCOMPARE(findItems(wrapper, QStringLiteral("homePage"), false), coveredHome);

        // English: the Russian flag, and a tap goes to Russian, the next language.
        QCOMPARE(LanguageProvider::instance()->currentLanguage(), 0);
        QQuickItem *flag = findItem(visibleHome, QStringLiteral("flagButton"));
        QCOMPARE(findItem(flag, QStringLiteral("flagImage"))->property("source").toUrl(),
            QUrl(QStringLiteral("qrc:/assets/png/rus.webp")));
        QTest::mouseClick(window, Qt::LeftButton, {},
            flag->mapToScene(QPointF(flag->width() / 2, flag->height() / 2)).toPoint());
        QTRY_COMPARE(findItem(flag, QStringLiteral("flagImage"))->property("source").toUrl(),
            QUrl(QStringLiteral("qrc:/assets/png/uzb.webp")));
        QCOMPARE(LanguageProvider::instance()->currentLanguage(), 1);
        QCOMPARE(SavedData::language, 1);
    }
};

QTEST_MAIN(TestRootView)
#include "tst_root_view.moc"
