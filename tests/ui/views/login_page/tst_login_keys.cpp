#include "connectivity/connectivity.h"
#include "root_view.h"
#include "test_http_server.h"
#include "ui/providers/login_page_provider.h"

#include <QQuickWindow>
#include <QTest>

namespace
{
QByteArray json(int status, const QByteArray &body)
{
    return TestHttpServer::response(status, body, "application/json; charset=utf-8");
}

bool within(const QQuickItem *item, const QQuickItem *ancestor)
{
    for (; item; item = item->parentItem())
        if (item == ancestor)
            return true;
    return false;
}
} // namespace

// The login screen and its dialogs driven by the keyboard alone, on the real screens: Tab
// walks the controls of the page on screen in reading order, Enter and Space press the
// focused button, a message dialog keeps the keyboard until Enter, Space or Esc closes it,
// and the focus goes back where it was.
class TestLoginKeys : public QObject
{
    Q_OBJECT

    TestHttpServer m_server;
    QByteArray m_signInReply;
    bool m_holdSignIn = false; // the sign-in's answer waits for releaseHeld()
    RootView m_view;
    QQuickWindow *m_window = nullptr;

    QQuickItem *loginPage() const { return m_view.item(QStringLiteral("loginPage")); }
    QQuickItem *part(const char *name) const
    {
        return findItem(loginPage(), QString::fromLatin1(name));
    }
    QQuickItem *input(const char *field) const
    {
        return findItem(part(field), QStringLiteral("fieldInput"));
    }
    LoginPageProvider *provider() const
    {
        return qvariant_cast<LoginPageProvider *>(loginPage()->property("provider"));
    }
    // The eye of the password field (the plain fields have a hidden one).
    QQuickItem *toggle() const
    {
        return findItem(part("passwordField"), QStringLiteral("passwordToggle"));
    }
    QQuickItem *focused() const { return m_window->activeFocusItem(); }
    qreal pagePosition() const { return part("pageSwitcher")->property("position").toReal(); }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(m_window, key, modifiers);
    }
    void type(const QString &text) { m_view.type(text); }
    static QQuickItem *dialogOnTop(const QString &objectName)
    {
        return RootView::dialogOnTop(objectName);
    }

    // Presses Tab (or Shift+Tab) and checks that the focus lands on `expected`.
    bool tabTo(QQuickItem *expected, bool backwards = false)
    {
        key(backwards ? Qt::Key_Backtab : Qt::Key_Tab);
        if (focused() == expected)
            return true;
        qWarning("focus on %s", focused() ? qPrintable(focused()->objectName()) : "nothing");
        return false;
    }

    // Org ID, login and password typed with Enter between them, then Tab over the eye to
    // Login.
    void typeCredentialsAndTabToLogin()
    {
        type(QStringLiteral("ORG-7"));
        key(Qt::Key_Return);
        type(QStringLiteral("staff"));
        key(Qt::Key_Return);
        type(QStringLiteral("secret"));
        QVERIFY(tabTo(toggle()));
        QVERIFY(tabTo(part("loginButton")));
    }

private slots:
    void initTestCase()
    {
        openSettings();
        qputenv("PRICE_CHECKER_SIGN_IN_URL", m_server.url().toUtf8());
        Connectivity::setSource([] {
            return Connectivity::ConnectivityKinds { Connectivity::ConnectivityKind::ethernet };
        });
        m_server.setHandler([this](const RecordedRequest &request) {
            if (request.target == "/signIn")
                return ScriptedReply { .bytes = m_signInReply, .held = m_holdSignIn };
            return ScriptedReply { json(200,
                R"({"code":0,"message":"OK","data":[{"id":11,"name":"Chilonzor","price_type":1},)"
                R"({"id":12,"name":"Yunusobod","price_type":2}]})") };
        });
    }

    void init()
    {
        setSignedIn({});
        m_holdSignIn = false;
        m_signInReply = json(200,
            R"({"code":0,"message":"OK","data":{"token":"tok","base_url_http":")"
                + m_server.url().toUtf8() + R"("}})");
        QVERIFY((m_window = m_view.open()));
        QTRY_COMPARE(focused(), input("orgIdField"));
    }

    void cleanup()
    {
        m_server.releaseHeld(); // a case that failed early leaves no answer waiting
        m_view.close();
        m_window = nullptr;
    }

    // Tab goes field, field, field, eye, Login and round again, never to the branch page
    // off screen; Shift+Tab goes back; Space and Enter on the eye show and hide the password.
    void tabWalksTheCredentialsPage()
    {
        QQuickItem *page = part("credentialsPage");
        const QList<QQuickItem *> order { input("loginField"), input("passwordField"), toggle(),
            part("loginButton"), input("orgIdField") };
        for (int round = 0; round < 2; ++round) {
            for (QQuickItem *expected : order) {
                QVERIFY(tabTo(expected));
                QVERIFY(within(focused(), page));
            }
        }
        QVERIFY(tabTo(part("loginButton"), true));
        QVERIFY(tabTo(toggle(), true));

        QQuickItem *secret = input("passwordField");
        secret->setProperty("text", QStringLiteral("abc"));
        key(Qt::Key_Space);
        QTRY_COMPARE(secret->property("displayText").toString(), QStringLiteral("abc"));
        QCOMPARE(focused(), toggle());
        key(Qt::Key_Return);
        QTRY_COMPARE(secret->property("displayText").toString(), QStringLiteral("•••"));
    }

    // A refused sign-in started from the Login button by Enter: the waiting dialog takes no
    // key, the message dialog keeps Tab inside and closes with the key of the row, and the
    // focus is back on Login.
    void messageDialogByKeys_data()
    {
        QTest::addColumn<int>("closingKey");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("Esc") << int(Qt::Key_Escape);
    }

    void messageDialogByKeys()
    {
        QFETCH(int, closingKey);
        m_signInReply = json(401, R"({"code":1,"message":"Invalid login","data":null})");
        m_holdSignIn = true;
        typeCredentialsAndTabToLogin();
        key(Qt::Key_Return);
        QQuickItem *waiting = nullptr;
        QTRY_VERIFY((waiting = dialogOnTop(QStringLiteral("waitingDialog"))));
        QTRY_COMPARE(m_server.heldCount(), 1);
        for (Qt::Key pressed : { Qt::Key_Escape, Qt::Key_Return, Qt::Key_Space, Qt::Key_Tab }) {
            key(pressed);
            QCOMPARE(ScreenStack::instance()->top()->item(), waiting);
            QVERIFY(within(focused(), waiting));
        }
        m_server.releaseHeld();

        QQuickItem *message = nullptr;
        QTRY_VERIFY((message = dialogOnTop(QStringLiteral("messageDialog"))));
        QVERIFY(within(focused(), message));
        key(Qt::Key_Tab);
        QVERIFY(within(focused(), message));
        key(Qt::Key_Backtab);
        QVERIFY(within(focused(), message));
        QCOMPARE(ScreenStack::instance()->depth(), 2);

        key(Qt::Key(closingKey));
        QTRY_COMPARE(ScreenStack::instance()->depth(), 1);
        QTRY_COMPARE(focused(), part("loginButton"));
    }

    // The branch page by keys: the dropdown first, then Next, then round to the back arrow;
    // back by Enter returns to Login; Tab and Down there leave the hidden branch alone; Space
    // on Next enters the price check screen.
    void branchPageByKeys()
    {
        typeCredentialsAndTabToLogin();
        key(Qt::Key_Space);
        QTRY_COMPARE(pagePosition(), 1.0);
        QQuickItem *page = part("branchPage");
        QQuickItem *dropdown = part("branchDropdown");
        QTRY_COMPARE(focused(), dropdown);
        QVERIFY(tabTo(part("nextButton")));
        QVERIFY(tabTo(part("backButton")));
        QVERIFY(tabTo(dropdown));
        QVERIFY(within(focused(), page));
        key(Qt::Key_Down);
        QTRY_COMPARE(provider()->selectedBranch()->id, 12);

        QVERIFY(tabTo(part("backButton"), true));
        key(Qt::Key_Return);
        QTRY_COMPARE(pagePosition(), 0.0);
        QCOMPARE(focused(), part("loginButton"));
        for (int i = 0; i < 5; ++i) {
            key(Qt::Key_Tab);
            QVERIFY(within(focused(), part("credentialsPage")));
            key(Qt::Key_Down);
        }
        QCOMPARE(provider()->selectedBranch()->id, 12);

        // Round to Login again; signing in brings the branch page back, its focus where it
        // was left.
        QCOMPARE(focused(), part("loginButton"));
        key(Qt::Key_Return);
        QTRY_COMPARE(pagePosition(), 1.0);
        QTRY_COMPARE(focused(), part("backButton"));
        QVERIFY(tabTo(dropdown));
        QVERIFY(tabTo(part("nextButton")));
        key(Qt::Key_Space);
        QTRY_VERIFY(
            ScreenStack::instance()->top()->url().fileName() == QStringLiteral("HomePage.qml"));
        QVERIFY(SavedData::isAuthenticated);
    }
};

QTEST_MAIN(TestLoginKeys)
#include "tst_login_keys.moc"
