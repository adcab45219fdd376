#include "api/api_exchange.h"
#include "api_fixture.h"
#include "box_store/box_file.h"
#include "connectivity/connectivity.h"
#include "log_capture.h"
#include "root_view.h"
#include "settings/settings_store.h"
#include "test_http_server.h"
#include "ui/providers/language_provider.h"
#include "ui/providers/login_page_provider.h"
#include "ui/window_close_hook.h"

#include <QCoreApplication>
#include <QDate>
#include <QEasingCurve>
#include <QFile>
#include <QFontDatabase>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <memory>
#include <nlohmann/json.hpp>
#ifdef Q_OS_WIN
#include <windows.h>
#endif

using Kind = Connectivity::ConnectivityKind;

namespace
{
const QByteArray refusal = R"({"code":1,"message":"Invalid login","data":null})";
const QByteArray threeBranches = apiFixture("three_branches");
const QByteArray noBranches = R"({"code":0,"message":"OK","data":[]})";
const QString password = QStringLiteral("s3cret-pw");
const QString russianWrongPassword = QStringLiteral("Неверный пароль или еще не зарегистрирован.");
const QString russianUnknownError = QStringLiteral("Неизвестная ошибка");

QByteArray json(int status, const QByteArray &body)
{
    return TestHttpServer::response(status, body, "application/json; charset=utf-8");
}

// Positions of the keys' last writes in the settings data file, in the given order.
// Whether the controls library's plugins have been loaded into this process.
bool controlsLoaded()
{
#ifdef Q_OS_WIN
    return GetModuleHandleW(L"qtquickcontrols2basicstyleplugin.dll") != nullptr;
#else
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return maps.readAll().contains("qtquickcontrols2basicstyleplugin");
#endif
}

QList<qsizetype> lastWritePositions(const QStringList &keys)
{
    QFile file(QString::fromStdString(
        box::boxPaths(SettingsStore::settingsDirectory().toStdString(), kSettingsBoxName).data));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    QList<qsizetype> positions;
    for (const QString &key : keys)
        positions << data.lastIndexOf(key.toUtf8());
    return positions;
}
// The file names of the entries put on the screen stack while it lives, in order, and whether
// the signed-in flag had been saved as each of them arrived.
class PushedScreens : public QObject
{
public:
    PushedScreens()
    {
        connect(ScreenStack::instance(), &ScreenStack::entriesChanged, this, [this] {
            for (ScreenEntry *entry : ScreenStack::instance()->entries()) {
                if (!m_known.contains(entry)) {
                    names << entry->url().fileName();
                    signedIn << SavedData::isAuthenticated;
                }
            }
            m_known.clear();
            for (ScreenEntry *entry : ScreenStack::instance()->entries())
                m_known << entry;
        });
        for (ScreenEntry *entry : ScreenStack::instance()->entries())
            m_known << entry;
    }

    QStringList names;
    QList<bool> signedIn;

private:
    QList<QPointer<ScreenEntry>> m_known;
};

} // namespace

// The sign-in flow on the real screens: the root view with empty settings, keys and clicks
// into the window, the sign-in service and organisation server played by a local server.
class TestLoginPage : public QObject
{
    Q_OBJECT

    TestHttpServer m_server;
    ScriptedReply m_signInReply;
    ScriptedReply m_branchesReply;
    // For each request, whether a dialog was on top of the screen stack as it arrived.
    QList<bool> m_dialogOnTopAtRequest;
    RootView m_view;
    QQuickWindow *m_window = nullptr;

    QQuickItem *root() const { return m_window->contentItem(); }
    QQuickItem *loginPage() const { return findItem(root(), QStringLiteral("loginPage")); }
    LoginPageProvider *provider() const
    {
        return qvariant_cast<LoginPageProvider *>(loginPage()->property("provider"));
    }
    QQuickItem *part(const char *name) const
    {
        return findItem(loginPage(), QString::fromLatin1(name));
    }
    // The text input of one of the three fields.
    QQuickItem *input(const char *field) const
    {
        return findItem(part(field), QStringLiteral("fieldInput"));
    }
    bool highlighted(const char *field) const
    {
        return part(field)->property("isHighlighted").toBool();
    }
    bool loginEnabled() const { return part("loginButton")->property("isEnabled").toBool(); }
    bool nextEnabled() const { return part("nextButton")->property("isEnabled").toBool(); }
    int page() const { return part("pageSwitcher")->property("page").toInt(); }
    qreal pagePosition() const { return part("pageSwitcher")->property("position").toReal(); }
    QList<RecordedRequest> requestsTo(const QByteArray &path) const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : m_server.requests)
            if (request.target == path)
                found << request;
        return found;
    }

    static void online(bool isOnline)
    {
        Connectivity::setSource([isOnline] {
            return Connectivity::ConnectivityKinds { isOnline ? Kind::ethernet : Kind::vpn };
        });
    }

    void click(QQuickItem *item)
    {
        QTest::mouseClick(m_window, Qt::LeftButton, {},
            item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }
    // Types the (ASCII) characters, one key press each.
    void type(const QString &text) { m_view.type(text); }
    void enter() { QTest::keyClick(m_window, Qt::Key_Return); }

    // The dialog on top once it has faded in; null while the top entry is anything else.
    static QQuickItem *dialogOnTop(const QString &objectName)
    {
        return RootView::dialogOnTop(objectName);
    }
    void closeDialog()
    {
        ScreenEntry *top = ScreenStack::instance()->top();
        QTRY_COMPARE(top->progress(), 1.0);
        click(findItem(top->item(), QStringLiteral("dialogOkButton")));
        QTRY_VERIFY(!ScreenStack::instance()->top()->isDialog());
    }

    void start() { QVERIFY((m_window = m_view.open())); }

    // Organisation, login and password typed as staff do: Enter moves to the next field.
    void typeCredentials(const QString &org, const QString &login, const QString &secret)
    {
        type(org);
        enter();
        type(login);
        enter();
        type(secret);
    }

    // A sign-in that reaches the branch page with the server's three branches.
    void signInWithThreeBranches()
    {
        m_branchesReply = { json(200, threeBranches) };
        typeCredentials(QStringLiteral("ORG-7"), QStringLiteral("staff"), password);
        enter();
        QTRY_COMPARE(page(), 1);
        QTRY_COMPARE(pagePosition(), 1.0);
    }

    void save(const QString &name)
    {
        QVERIFY(
            m_window->grabWindow().save(QStringLiteral(PC_BINARY_DIR "/login_%1.png").arg(name)));
    }

private slots:
    void initTestCase()
    {
        openSettings();
        qputenv("PRICE_CHECKER_SIGN_IN_URL", m_server.url().toUtf8());
        m_server.setHandler([this](const RecordedRequest &request) {
            ScreenEntry *top = ScreenStack::instance()->top();
            m_dialogOnTopAtRequest << (top && top->isDialog());
            return request.target == "/signIn" ? m_signInReply : m_branchesReply;
        });
    }

    void init()
    {
        setSignedIn({});
        online(true);
        m_signInReply = { json(200,
            R"({"code":0,"message":"OK","data":{"token":"tok-1","base_url_http":")"
                + m_server.url().toUtf8() + R"("}})") };
        m_branchesReply = { json(200, threeBranches) };
        m_server.requests.clear();
        m_dialogOnTopAtRequest.clear();
        // That test chooses its own start.
        if (QByteArray(QTest::currentTestFunction()) != "signedInStartBuildsNoLoginScreen")
            start();
    }

    void cleanup()
    {
        m_view.close();
        m_window = nullptr;
    }

    // A signed-in device shows the price check screen without ever building the login
    // screen, and without loading the families only the login card and the dialogs use.
    void signedInStartBuildsNoLoginScreen()
    {
        SavedData::isAuthenticated = true;
        SavedData::token = QStringLiteral("t");
        SavedData::baseUrl = m_server.url();
        const int built = LoginPageProvider::instancesCreated();
        start();
        QVERIFY(findItem(root(), QStringLiteral("homePage")));
        QCOMPARE(LoginPageProvider::instancesCreated(), built);
        QVERIFY(!QFontDatabase::families().contains(QStringLiteral("Montserrat600")));
        QVERIFY(QFontDatabase::families().contains(QStringLiteral("Inter500")));
        QVERIFY(!controlsLoaded());
        // Nothing registered a close hook: the window closes without asking.
        QVERIFY(!WindowCloseHook::instance()->hasHandler());
        const int depth = ScreenStack::instance()->depth();
        m_window->close();
        QTRY_VERIFY(!m_window->isVisible());
        QCOMPARE(ScreenStack::instance()->depth(), depth);
    }

    // First display: page 0, the organisation-ID field focused and highlighted, Login off,
    // the footer with the year, the password hidden until the toggle shows it.
    void startsOnTheCredentialsPage()
    {
        QCOMPARE(LoginPageProvider::instancesCreated() > 0, true);
        QVERIFY(QFontDatabase::families().contains(QStringLiteral("Montserrat600")));
        QVERIFY(controlsLoaded());
        QCOMPARE(page(), 0);
        QTRY_VERIFY(input("orgIdField")->hasActiveFocus());
        QVERIFY(highlighted("orgIdField"));
        QVERIFY(!highlighted("loginField"));
        QVERIFY(!highlighted("passwordField"));
        QCOMPARE(findItem(part("orgIdField"), QStringLiteral("fieldIcon"))
                     ->property("color")
                     .value<QColor>(),
            QColor(0x0029FF));
        QCOMPARE(findItem(part("loginField"), QStringLiteral("fieldUnderline"))
                     ->property("color")
                     .value<QColor>(),
            QColor(0xCFCFCF));
        QVERIFY(!loginEnabled());
        QCOMPARE(part("copyRightText")->property("text").toString(),
            QStringLiteral("© %1 Все права защищены.").arg(QDate::currentDate().year()));
        QVERIFY(!findItem(part("orgIdField"), QStringLiteral("passwordToggle"))->isVisible());
        save("credentials");

        typeCredentials(QStringLiteral("ORG"), QStringLiteral("staff"), QStringLiteral("abc"));
        QQuickItem *secret = input("passwordField");
        QVERIFY(secret->hasActiveFocus());
        QCOMPARE(secret->property("displayText").toString(), QStringLiteral("•••"));
        QQuickItem *toggle = findItem(part("passwordField"), QStringLiteral("passwordToggle"));
        click(toggle);
        QTRY_COMPARE(secret->property("displayText").toString(), QStringLiteral("abc"));
        save("credentials_password_shown");
        click(toggle);
        QTRY_COMPARE(secret->property("displayText").toString(), QStringLiteral("•••"));

        // Forgot-password and sign-up can be pressed and change nothing.
        click(part("forgotPasswordButton"));
        click(part("signUpButton"));
        QTest::qWait(50);
        QCOMPARE(page(), 0);
        QCOMPARE(ScreenStack::instance()->depth(), 1);
        QVERIFY(m_server.requests.isEmpty());
        QVERIFY(loginEnabled());
    }

    // Login is on exactly while login and password are both non-empty; the organisation ID
    // plays no part, and an empty one is sent as it is.
    void enableRule()
    {
        // Enter moves the focus down, and the highlight with it.
        enter();
        QTRY_VERIFY(input("loginField")->hasActiveFocus());
        QVERIFY(!highlighted("orgIdField"));
        QVERIFY(highlighted("loginField"));
        type(QStringLiteral("staff"));
        QVERIFY(!loginEnabled());
        enter();
        QVERIFY(highlighted("passwordField"));
        // Enter with the button off keeps the focus in the password field and sends nothing.
        enter();
        QVERIFY(input("passwordField")->hasActiveFocus());
        type(QStringLiteral(" "));
        QVERIFY(loginEnabled());
        QTest::keyClick(m_window, Qt::Key_Backspace);
        QVERIFY(!loginEnabled());
        type(password);
        QVERIFY(loginEnabled());

        // Emptying the login by deletion turns it off; a keystroke in the organisation-ID
        // field recomputes it from the other two.
        input("loginField")->forceActiveFocus();
        QTest::keyClick(m_window, Qt::Key_End);
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(m_window, Qt::Key_Backspace);
        QVERIFY(!loginEnabled());
        type(QStringLiteral("x"));
        QVERIFY(loginEnabled());
        QCOMPARE(provider()->loginText(), QStringLiteral("x"));
        input("orgIdField")->forceActiveFocus();
        type(QStringLiteral("9"));
        QTest::keyClick(m_window, Qt::Key_Backspace);
        QVERIFY(loginEnabled());
        QCOMPARE(provider()->orgIdText(), QString());
        QVERIFY(m_server.requests.isEmpty());

        click(part("loginButton"));
        QTRY_COMPARE(page(), 1);
        const nlohmann::json body = nlohmann::json::parse(
            requestsTo("/signIn").value(0).body.toStdString(), nullptr, false);
        const nlohmann::json sent
            = { { "org_id", "" }, { "login", "x" }, { "password", password.toStdString() } };
        QVERIFY2(body == sent, body.dump().c_str());
    }

    // A refusal (2) and a failure (3) each show their text in the current language; Login
    // stays off until the next keystroke.
    void signInRefusedOrFailed_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused") << json(401, refusal) << russianWrongPassword;
        QTest::newRow("failed: not JSON")
            << TestHttpServer::response(502, "<html>Bad gateway</html>", "text/html")
            << russianUnknownError;
    }

    void signInRefusedOrFailed()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        m_signInReply = { reply };
        PushedScreens added;
        typeCredentials(QStringLiteral("ORG-7"), QStringLiteral("staff"), password);
        enter();
        QQuickItem *dialog = nullptr;
        QTRY_VERIFY((dialog = dialogOnTop(QStringLiteral("messageDialog"))));
        QCOMPARE(textOf(dialog, QStringLiteral("dialogText")), message);
        save(QString::fromLatin1(QTest::currentDataTag()).section(':', 0, 0));
        // The waiting dialog came and went before the message.
        QCOMPARE(added.names, QStringList({ "WaitingDialog.qml", "MessageDialog.qml" }));
        QCOMPARE(ScreenStack::instance()->depth(), 2);
        QCOMPARE(requestsTo("/signIn").size(), 1);
        QVERIFY(requestsTo("/branches").isEmpty());
        QCOMPARE(page(), 0);
        QVERIFY(!loginEnabled());

        closeDialog();
        QVERIFY(!loginEnabled());
        enter();
        QTest::qWait(50);
        QCOMPARE(requestsTo("/signIn").size(), 1);
        type(QStringLiteral("x"));
        QVERIFY(loginEnabled());
    }

    // Offline at Login: the no-connection dialog, no request, no waiting dialog, Login off.
    void offlineAtLogin()
    {
        online(false);
        PushedScreens added;
        typeCredentials(QStringLiteral("ORG-7"), QStringLiteral("staff"), password);
        click(part("loginButton"));
        QTRY_VERIFY(dialogOnTop(QStringLiteral("noInternetDialog")));
        save("offline");
        QCOMPARE(added.names, QStringList({ "NoInternetDialog.qml" }));
        QVERIFY(m_server.requests.isEmpty());
        QVERIFY(!loginEnabled());
        closeDialog();
        QVERIFY(!loginEnabled());
    }

    // Three branches: page 1 with the first selected and Next on; the waiting dialog was gone
    // before the branch list was asked for. The dropdown lists the names in server order and
    // a pick changes the branch but not Next.
    void signInWithBranches()
    {
        LogCapture log;
        signInWithThreeBranches();
        QCOMPARE(m_server.requests.size(), 2);
        QCOMPARE(m_dialogOnTopAtRequest, (QList<bool> { true, false }));
        QCOMPARE(ScreenStack::instance()->depth(), 1);
        QVERIFY(nextEnabled());
        QQuickItem *dropdown = part("branchDropdown");
        QCOMPARE(dropdown->property("count").toInt(), 3);
        QCOMPARE(dropdown->property("displayText").toString(), QStringLiteral("Chilonzor"));
        QCOMPARE(provider()->selectedBranch()->id, 11);
        QCOMPARE(SavedData::token, QStringLiteral("tok-1"));
        QCOMPARE(SavedData::organisationId, QStringLiteral("ORG-7"));
        // The keyboard left the credentials, which are off screen now.
        QVERIFY(!input("passwordField")->hasActiveFocus());
        save("branch_page");

        click(dropdown);
        QQuickItem *popupList = nullptr;
        QTRY_VERIFY((popupList
            = findItems(m_window->contentItem(), QStringLiteral("branchEntry"), true).value(2)));
        const QList<QQuickItem *> entries
            = findItems(m_window->contentItem(), QStringLiteral("branchEntry"), true);
        QStringList names;
        for (QQuickItem *entry : entries)
            names << entry->property("name").toString();
        QCOMPARE(names, (QStringList { "Chilonzor", "Yunusobod", "Samarqand" }));
        QTest::qWait(300);
        save("branch_dropdown_open");
        click(entries.at(1));
        QTRY_COMPARE(dropdown->property("displayText").toString(), QStringLiteral("Yunusobod"));
        QCOMPARE(provider()->selectedBranch()->id, 12);
        QVERIFY(nextEnabled());

        // Neither the password nor the token reaches the log.
        for (const QString &line : log.lines()) {
            QVERIFY2(!line.contains(password), qPrintable(line));
            QVERIFY2(!line.contains(QStringLiteral("tok-1")), qPrintable(line));
        }

        // The back arrow slides back, and so does a long press on the picture; a tap does not.
        click(part("backButton"));
        QTRY_COMPARE(pagePosition(), 0.0);
        QVERIFY(input("passwordField")->hasActiveFocus());
        QQuickItem *picture = findItem(part("credentialsPage"), QStringLiteral("cardPictureArea"));
        click(picture);
        QTest::qWait(100);
        QCOMPARE(page(), 0);
        enter();
        QTRY_COMPARE(pagePosition(), 1.0);
        picture = findItem(part("branchPage"), QStringLiteral("cardPictureArea"));
        click(picture);
        QTest::qWait(100);
        QCOMPARE(page(), 1);
        const QPoint centre = picture->mapToScene(QPointF(picture->width() / 2, 20)).toPoint();
        QTest::mousePress(m_window, Qt::LeftButton, {}, centre);
        QTRY_COMPARE(page(), 0);
        QTest::mouseRelease(m_window, Qt::LeftButton, {}, centre);
        QTRY_COMPARE(pagePosition(), 0.0);
    }

    // The slide between the pages: 500 ms at constant speed, from where it stands.
    void pageSlide()
    {
        QQuickItem *switcher = part("pageSwitcher");
        QObject *slide = nullptr;
        for (QObject *child : switcher->children())
            if (child->inherits("QQuickNumberAnimation"))
                slide = child;
        QVERIFY(slide);
        QCOMPARE(slide->property("duration").toInt(), 500);
        QCOMPARE(slide->property("easing").toEasingCurve().type(), QEasingCurve::Linear);
        emit provider()->pageChangeRequested(1);
        QCOMPARE(page(), 1);
        QTRY_COMPARE(pagePosition(), 1.0);
        // Dragging and the wheel move nothing.
        const QPoint centre(m_window->width() / 2, 40);
        QTest::mousePress(m_window, Qt::LeftButton, {}, centre);
        for (int x = centre.x(); x < centre.x() + 400; x += 40)
            QTest::mouseMove(m_window, QPoint(x, centre.y()));
        QTest::mouseRelease(m_window, Qt::LeftButton, {}, QPoint(centre.x() + 400, centre.y()));
        QWheelEvent wheel(QPointF(centre), m_window->mapToGlobal(QPointF(centre)), QPoint(),
            QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(m_window, &wheel);
        QTest::qWait(50);
        QCOMPARE(pagePosition(), 1.0);
        QCOMPARE(page(), 1);
    }

    // No branches: page 1 with an empty dropdown and Next off. A repeated sign-in that
    // brings none also drops the branch chosen after the first one.
    void signInWithoutBranches()
    {
        m_branchesReply = { json(200, noBranches) };
        typeCredentials(QStringLiteral("ORG-7"), QStringLiteral("staff"), password);
        enter();
        QTRY_COMPARE(pagePosition(), 1.0);
        QCOMPARE(part("branchDropdown")->property("count").toInt(), 0);
        QVERIFY(!nextEnabled());
        QVERIFY(!provider()->selectedBranch());

        click(part("backButton"));
        QTRY_COMPARE(pagePosition(), 0.0);
        m_branchesReply = { json(200, threeBranches) };
        type(QStringLiteral("x"));
        enter();
        QTRY_COMPARE(pagePosition(), 1.0);
        QVERIFY(nextEnabled());
        click(part("backButton"));
        QTRY_COMPARE(pagePosition(), 0.0);
        m_branchesReply = { json(200, noBranches) };
        type(QStringLiteral("y"));
        enter();
        QTRY_COMPARE(pagePosition(), 1.0);
        QTRY_COMPARE(part("branchDropdown")->property("count").toInt(), 0);
        QVERIFY(!nextEnabled());
        QVERIFY(!provider()->selectedBranch());
        QCOMPARE(part("branchDropdown")->property("displayText").toString(), QString());
    }

    // Next: branch id, name and price type saved in that order, then the signed-in flag, then
    // the price check screen slides in over the login screen, which stays beneath it.
    void nextEntersThePriceCheckScreen()
    {
        signInWithThreeBranches();
        click(part("branchDropdown"));
        QTRY_VERIFY(findItems(root(), QStringLiteral("branchEntry"), true).size() == 3);
        click(findItems(root(), QStringLiteral("branchEntry"), true).at(2));
        QTRY_COMPARE(provider()->selectedBranch()->id, 13);
        PushedScreens added;
        click(part("nextButton"));
        QTRY_VERIFY(
            ScreenStack::instance()->top()->url().fileName() == QStringLiteral("HomePage.qml"));
        ScreenEntry *home = ScreenStack::instance()->top();
        QCOMPARE(added.names, QStringList({ "WaitingDialog.qml", "HomePage.qml" }));
        QCOMPARE(added.signedIn, QList<bool>({ false, true }));
        QCOMPARE(home->transition(), ScreenRoute::Transition::SlideFromRight);
        QTRY_COMPARE(home->progress(), 1.0);
        QCOMPARE(ScreenStack::instance()->depth(), 2);
        QCOMPARE(ScreenStack::instance()->entries().at(0)->item()->objectName(),
            QStringLiteral("wrapper"));
        QVERIFY(loginPage());

        QCOMPARE(SavedData::branchId, 13);
        QCOMPARE(SavedData::branchName, QStringLiteral("Samarqand"));
        QVERIFY(SavedData::isAuthenticated);
        const QList<qsizetype> order = lastWritePositions(
            { "branch_id", "str_branch_name", "current_price_type", "is_authenticated" });
        QVERIFY2(order.size() == 4 && order[0] >= 0 && order[0] < order[1] && order[1] < order[2]
                && order[2] < order[3],
            qPrintable(QString::number(order.value(0))));
        QTRY_COMPARE(textOf(home->item(), QStringLiteral("branchText")),
            QStringLiteral("Филиал:   Samarqand"));
        save("price_check_after_sign_in");

        // Closing the window now removes the price check screen and lets the window close.
        m_window->close();
        QTRY_VERIFY(!m_window->isVisible());
        QVERIFY(!home->isActive());
        QCOMPARE(ScreenStack::instance()->depth(), 1);
    }

    // Going back and signing in again to an organisation on another server: its branches,
    // the saved address and the price lookups after Next all use the second server. The lookup
    // here is the first of this process, which fixes the lookups' address.
    void secondSignInUsesItsOwnServer()
    {
        TestHttpServer other;
        other.setHandler([](const RecordedRequest &request) {
            return ScriptedReply { json(200,
                request.target == "/branches" ? apiFixture("two_branches")
                                              : apiFixture("item_with_prices")) };
        });
        signInWithThreeBranches();
        click(part("backButton"));
        QTRY_COMPARE(pagePosition(), 0.0);
        m_signInReply = { json(200,
            R"({"code":0,"message":"OK","data":{"token":"tok-2","base_url_http":")"
                + other.url().toUtf8() + R"("}})") };
        type(QStringLiteral("x"));
        enter();
        QTRY_COMPARE(pagePosition(), 1.0);
        QCOMPARE(SavedData::baseUrl, other.url());
        QCOMPARE(requestsTo("/branches").size(), 1);
        QTRY_COMPARE(part("branchDropdown")->property("count").toInt(), 2);
        QCOMPARE(provider()->selectedBranch()->id, 7);

        click(part("nextButton"));
        QTRY_VERIFY(
            ScreenStack::instance()->top()->url().fileName() == QStringLiteral("HomePage.qml"));
        QTRY_COMPARE(ScreenStack::instance()->top()->progress(), 1.0);
        for (const char key : QByteArray("4780001"))
            QTest::keyClick(m_window, key);
        enter();
        QTRY_COMPARE(other.requests.size(), 2);
        QCOMPARE(other.requests.at(1).target, QByteArray("/priceCheck?barcode=4780001"));
        QCOMPARE(other.requests.at(1).values("Authorization"), QList<QByteArray> { "tok-2" });
        QCOMPARE(requestsTo("/priceCheck?barcode=4780001").size(), 0);
        QTRY_COMPARE(textOf(ScreenStack::instance()->top()->item(), QStringLiteral("branchText")),
            QStringLiteral("Филиал:   Chilonzor"));
    }

    // Offline at Next: Next stays off, also after another branch is picked.
    void offlineAtNext()
    {
        signInWithThreeBranches();
        online(false);
        const int requests = int(m_server.requests.size());
        click(part("nextButton"));
        QTRY_VERIFY(dialogOnTop(QStringLiteral("noInternetDialog")));
        QCOMPARE(ScreenStack::instance()->depth(), 2);
        closeDialog();
        QVERIFY(!nextEnabled());
        click(part("branchDropdown"));
        QTRY_VERIFY(findItems(root(), QStringLiteral("branchEntry"), true).size() == 3);
        click(findItems(root(), QStringLiteral("branchEntry"), true).at(1));
        QTRY_COMPARE(provider()->selectedBranch()->id, 12);
        QVERIFY(!nextEnabled());
        QCOMPARE(int(m_server.requests.size()), requests);
        QVERIFY(!SavedData::isAuthenticated);
    }

    // A settings write that fails during Next: the waiting dialog goes, the message shows,
    // one log line gives the reason, Next comes back, and the device is not signed in.
    void failingBranchWrite()
    {
        signInWithThreeBranches();
        LogCapture log;
        // With the settings box closed every save fails.
        waitForTask(SettingsStore::instance().close());
        click(part("nextButton"));
        QQuickItem *dialog = nullptr;
        QTRY_VERIFY((dialog = dialogOnTop(QStringLiteral("messageDialog"))));
        QVERIFY(!SavedData::isAuthenticated);
        waitForTask(SettingsStore::instance().initialize());
        SavedData::isAuthenticated = false;
        QCOMPARE(textOf(dialog, QStringLiteral("dialogText")), russianUnknownError);
        QCOMPARE(ScreenStack::instance()->depth(), 2);
        QStringList errors = log.lines().filter(
            QStringLiteral("login_page_provider --> pressSecondButton --> error --> "));
        QCOMPARE(errors.size(), 1);
        QTRY_VERIFY(nextEnabled());
        closeDialog();

        // Staff try again, and it works.
        click(part("nextButton"));
        QTRY_VERIFY(
            ScreenStack::instance()->top()->url().fileName() == QStringLiteral("HomePage.qml"));
        QVERIFY(SavedData::isAuthenticated);
    }

    // A service that takes the connection and never answers: the sign-in runs out of time
    // and ends like any failure; a silent organisation server gives an empty branch list.
    void silentServer_data()
    {
        QTest::addColumn<bool>("signInAnswers");
        QTest::newRow("sign-in service") << false;
        QTest::newRow("organisation server") << true;
    }

    void silentServer()
    {
        QFETCH(bool, signInAnswers);
        using namespace std::chrono_literals;
        const auto restore
            = qScopeGuard([limits = std::pair(ApiTimeLimit::signIn, ApiTimeLimit::branchList)] {
                  ApiTimeLimit::signIn = limits.first;
                  ApiTimeLimit::branchList = limits.second;
              });
        ApiTimeLimit::signIn = 300ms;
        ApiTimeLimit::branchList = 300ms;
        LogCapture log;
        if (!signInAnswers)
            m_signInReply.delayMs = 600'000;
        m_branchesReply.delayMs = 600'000;
        typeCredentials(QStringLiteral("ORG-7"), QStringLiteral("staff"), password);
        enter();
        if (!signInAnswers) {
            QQuickItem *dialog = nullptr;
            QTRY_VERIFY((dialog = dialogOnTop(QStringLiteral("messageDialog"))));
            QCOMPARE(textOf(dialog, QStringLiteral("dialogText")), russianUnknownError);
            QCOMPARE(ScreenStack::instance()->depth(), 2);
            QCOMPARE(
                log.lines().filter(QStringLiteral("sign_in_api --> signIn --> error --> ")).size(),
                1);
            QCOMPARE(page(), 0);
        } else {
            QTRY_COMPARE(pagePosition(), 1.0);
            QCOMPARE(ScreenStack::instance()->depth(), 1);
            QCOMPARE(part("branchDropdown")->property("count").toInt(), 0);
            QVERIFY(!nextEnabled());
            QCOMPARE(
                log.lines().filter(QStringLiteral("branch_api --> branches --> error --> ")).size(),
                1);
        }
    }

    // Closing the window while the waiting dialog is up takes the dialog away and closes.
    void closeWhileWaiting()
    {
        m_signInReply.delayMs = 60'000;
        typeCredentials(QStringLiteral("ORG-7"), QStringLiteral("staff"), password);
        enter();
        QTRY_VERIFY(dialogOnTop(QStringLiteral("waitingDialog")));
        save("waiting");
        ScreenEntry *waiting = ScreenStack::instance()->top();
        m_window->close();
        QTRY_VERIFY(!m_window->isVisible());
        QVERIFY(!waiting->isActive());
        QCOMPARE(ScreenStack::instance()->depth(), 1);
    }

    // Once a resize has put a price check screen in the login screen's place, the hook
    // leaves the stack alone and lets the window close.
    void closeAfterTheLoginScreenWasDisposed()
    {
        signInWithThreeBranches();
        click(part("nextButton"));
        QTRY_VERIFY(
            ScreenStack::instance()->top()->url().fileName() == QStringLiteral("HomePage.qml"));
        QTRY_COMPARE(ScreenStack::instance()->top()->progress(), 1.0);
        m_window->resize(1000, 700);
        QTRY_VERIFY(!loginPage());
        QVERIFY(WindowCloseHook::instance()->hasHandler());
        m_window->close();
        QTRY_VERIFY(!m_window->isVisible());
        QCOMPARE(ScreenStack::instance()->depth(), 2);
    }
};

QTEST_MAIN(TestLoginPage)
#include "tst_login_page.moc"
