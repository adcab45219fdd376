#include "api_fixture.h"
#include "root_view.h"
#include "test_http_server.h"
#include "ui/providers/check_screen_state.h"
#include "ui/providers/language_provider.h"
#include "ui/views/home_page/home_page_controller.h"

#include <QElapsedTimer>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

namespace
{
QByteArray itemReply(const QByteArray &name)
{
    return TestHttpServer::response(200,
        R"({"code":0,"message":"OK","data":{"id":1,"name":")" + name + R"(","sku":"S-)" + name
            + R"(","prices":[{"name":"Retail","value":5}]}})");
}
} // namespace

// The price check screen on its own after a scan: back to the waiting look once no code has
// come for the saved idle time, in the real root view, with codes typed as a scanner types them.
class TestIdleReturn : public QObject
{
    Q_OBJECT

    TestHttpServer m_server;
    RootView m_view;
    QQuickWindow *m_window = nullptr;

    QQuickItem *page() const { return m_view.item(QStringLiteral("homePage")); }
    bool shown(const char *name) const
    {
        QQuickItem *item = findItem(page(), QString::fromLatin1(name));
        return item && item->isVisible();
    }
    HomePageController *controller() const { return page()->findChild<HomePageController *>(); }
    QTimer *idleTimer() const { return HomePageController::idleTimer(); }

    void type(const QString &code)
    {
        m_view.type(code);
        QTest::keyClick(m_window, Qt::Key_Return);
    }

    bool scan(const QString &code)
    {
        QSignalSpy finished(controller(), &HomePageController::lookupFinished);
        type(code);
        return finished.wait(10000);
    }

    bool waiting() const
    {
        auto *look = CheckScreenState::instance();
        QQuickItem *input = findItem(page(), "barcodeInput");
        // The waiting look invites the next scan.
        return shown("barcodePicture") && !shown("itemCard")
            && textOf(page(), "searchMessageText")
            == QCoreApplication::translate("HomePage", "Please, scan the barcode")
            && look->scannedBarcode().isEmpty() && !look->hasItem() && input->hasActiveFocus();
    }

private slots:
    void initTestCase()
    {
        openSettings();
        setSignedIn(m_server.url());
        m_server.setHandler([](const RecordedRequest &request) {
            const QString code = askedBarcode(request);
            if (code == u"missing")
                return ScriptedReply { notFoundReply() };
            if (code == u"held") // answered when the test says
                return ScriptedReply { .bytes = itemReply("held"), .held = true };
            return ScriptedReply { itemReply(code.toLatin1()), code == u"slow" ? 1800 : 0 };
        });
        QVERIFY((m_window = m_view.open()));
        QVERIFY(page());
    }

    void init() { SavedData::idleSeconds = 1; }

    // An item and a message alike give way to the waiting look; the next scan works as before.
    void returnsToTheWaitingLook_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("card");
        QTest::newRow("item") << "4780001" << true;
        QTest::newRow("not-found message") << "missing" << false;
    }

    void returnsToTheWaitingLook()
    {
        QFETCH(QString, code);
        QFETCH(bool, card);
        QElapsedTimer sinceScan;
        sinceScan.start();
        QVERIFY(scan(code));
        QCOMPARE(shown("itemCard"), card);
        QVERIFY(!CheckScreenState::instance()->searchMessage().isEmpty() || card);
        QVERIFY(idleTimer()->isActive());
        QTRY_VERIFY_WITH_TIMEOUT(waiting(), 5000);
        QVERIFY(sinceScan.elapsed() >= 900);
        // Done: nothing is left running while the kiosk waits.
        QVERIFY(!idleTimer()->isActive());

        QVERIFY(scan(QStringLiteral("4780002")));
        QVERIFY(shown("itemCard"));
        QCOMPARE(CheckScreenState::instance()->scannedBarcode(), QStringLiteral("4780002"));
    }

    // Each code starts the wait anew.
    void aNewCodeStartsTheWaitAgain()
    {
        QVERIFY(scan(QStringLiteral("4780001")));
        QTest::qWait(500);
        QVERIFY(scan(QStringLiteral("4780002")));
        QVERIFY(idleTimer()->remainingTime() > 700);
        QVERIFY(shown("itemCard"));
        QTRY_VERIFY_WITH_TIMEOUT(waiting(), 5000);
    }

    // The wait is counted from when the outcome is shown, also after a lookup that took most
    // of it: the item stays the whole time.
    void waitCountsFromTheOutcome()
    {
        SavedData::idleSeconds = 3;
        QSignalSpy finished(controller(), &HomePageController::lookupFinished);
        type(QStringLiteral("held"));
        QTRY_COMPARE(m_server.heldCount(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(idleTimer()->remainingTime() < 1500, 5000);
        QVERIFY(idleTimer()->isActive());
        m_server.releaseHeld();
        QVERIFY(finished.wait(10000));
        QElapsedTimer sinceShown;
        sinceShown.start();
        QVERIFY(shown("itemCard"));
        QCOMPARE(CheckScreenState::instance()->scannedBarcode(), QStringLiteral("held"));
        QTRY_VERIFY_WITH_TIMEOUT(waiting(), 10000);
        QVERIFY2(sinceShown.elapsed() >= 2900, qPrintable(QString::number(sinceShown.elapsed())));
    }

    // A lookup that ends after the return would bring back an item nobody is looking at.
    void aLookupEndingAfterTheReturnIsNotShown()
    {
        QSignalSpy stored(CheckScreenState::instance(), &CheckScreenState::lookupChanged);
        QSignalSpy finished(controller(), &HomePageController::lookupFinished);
        type(QStringLiteral("slow"));
        QTRY_VERIFY_WITH_TIMEOUT(!idleTimer()->isActive(), 5000);
        QVERIFY(waiting());
        QVERIFY(finished.wait(10000));
        QCOMPARE(stored.size(), 2); // the code looked up, then the return alone
        QVERIFY(waiting());

        QVERIFY(scan(QStringLiteral("4780003")));
        QCOMPARE(CheckScreenState::instance()->scannedBarcode(), QStringLiteral("4780003"));
    }

    void zeroNeverReturns()
    {
        SavedData::idleSeconds = 0;
        QVERIFY(scan(QStringLiteral("4780004")));
        QVERIFY(!idleTimer()->isActive());
        QTest::qWait(1500);
        QVERIFY(shown("itemCard"));
        QCOMPARE(CheckScreenState::instance()->scannedBarcode(), QStringLiteral("4780004"));
    }
};

QTEST_MAIN(TestIdleReturn)
#include "tst_idle_return.moc"
