#include "ui/screen_stack/routes.h"

#include <QCoro/QCoroTask>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <memory>

namespace
{

const QUrl pageUrl = QUrl::fromLocalFile(PC_TEST_DATA_DIR "/look/Page.qml");
const QUrl boxUrl = QUrl::fromLocalFile(PC_TEST_DATA_DIR "/look/Box.qml");

ScreenRoute page(const QString &label)
{
    return ScreenStack::pageRoute(pageUrl, { { "label", label } });
}

// Waits for the removal result of a pushed entry, as the flows do.
QCoro::Task<> awaitResult(RouteHandle handle, QVariant *result, bool *done)
{
    *result = co_await handle;
    *done = true;
}

QPointF scenePos(QQuickItem *item)
{
    return item->mapToScene({ 0, 0 });
}

// The host drawn for an entry: the item's parent's parent (item in slot in host).
QQuickItem *hostOf(ScreenEntry *entry)
{
    return entry->item()->parentItem()->parentItem();
}

} // namespace

Q_DECLARE_METATYPE(QmlScreen)

class TestScreenStack : public QObject
{
    Q_OBJECT

    std::unique_ptr<QQuickView> m_view;

    ScreenStack *stack() { return ScreenStack::instance(); }

    void showView()
    {
        m_view = std::make_unique<QQuickView>();
        m_view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_view->setResizeMode(QQuickView::SizeRootObjectToView);
        m_view->resize(400, 300);
        m_view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/PriceChecker/screen_stack/"
                                              "ScreenStackView.qml")));
        QVERIFY2(m_view->status() == QQuickView::Ready,
            qPrintable(m_view->errors().value(0).toString()));
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    }

private slots:
    void cleanup()
    {
        while (stack()->pop()) { }
        m_view.reset();
        QTest::qWait(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void slideOffset()
    {
        QCOMPARE(ScreenEntry::slideOffset(0), QPointF(1, 0));
        QCOMPARE(ScreenEntry::slideOffset(0.5), QPointF(0.5, 0));
        QCOMPARE(ScreenEntry::slideOffset(1), QPointF(0, 0));
        QCOMPARE(ScreenEntry::slideOffset(0.25), QPointF(0.75, 0));
    }

    // Without a view the stack is plain state that code without a screen can drive.
    void pushPopReplaceWithoutView()
    {
        QCOMPARE(stack(), ScreenStack::instance());
        QVERIFY(!stack()->view());
        QVERIFY(!stack()->pop());

        stack()->push(page("a"));
        RouteHandle dialog = stack()->push(dialogRoute(boxUrl, {}, false));
        QCOMPARE(stack()->depth(), 2);
        QVERIFY(dialog.entry()->isDialog());
        QVERIFY(!dialog.entry()->barrierDismissible());

        QVariant result;
        bool done = false;
        awaitResult(dialog, &result, &done);
        QVERIFY(stack()->pop(42));
        QCOMPARE(stack()->depth(), 1);
        QVERIFY(dialog.isRemoved());
        QVERIFY2(!done, "waiters resume after the remover has finished");
        QTRY_VERIFY(done);
        QCOMPARE(result, QVariant(42));

        // Replacing the top: the waiting dialog gives way to a sliding screen.
        RouteHandle waiting = stack()->push(dialogRoute(boxUrl, {}, false));
        RouteHandle home = stack()->pushReplacement(slideInRoute(pageUrl, { { "label", "b" } }));
        QCOMPARE(stack()->depth(), 2);
        QCOMPARE(stack()->top(), home.entry());
        QCOMPARE(home.entry()->transition(), ScreenRoute::Transition::SlideFromRight);
        QCOMPARE(home.entry()->transitionDuration(), ScreenEntry::pageTransitionMs);
        QVERIFY(waiting.isRemoved());
        QVERIFY(!stack()->entries().first()->isDialog());

        // An entry already removed answers at once.
        result = QVariant("unset");
        done = false;
        awaitResult(waiting, &result, &done);
        QVERIFY(done);
        QVERIFY(!result.isValid());
    }

    void slideInCoversAndKeepsTheScreenBeneath()
    {
        stack()->push(page("a"));
        showView();
        QPointer<QQuickItem> a = stack()->top()->item();
        QVERIFY(a);
        QCOMPARE(a->size(), QSizeF(400, 300));

        ScreenEntry *b = stack()->push(slideInRoute(pageUrl, { { "label", "b" } })).entry();
        QVERIFY(b->item());
        QCOMPARE(scenePos(b->item()).x(), 400.0);
        QCOMPARE(scenePos(a).x(), 0.0);
        QTRY_VERIFY(b->progress() > 0.2 && b->progress() < 0.8);
        const qreal x = scenePos(b->item()).x();
        QVERIFY(x > 0 && x < 400);
        QCOMPARE(scenePos(a).x(), 0.0);
        QTRY_COMPARE(b->progress(), 1.0);
        QCOMPARE(scenePos(b->item()).x(), 0.0);
        QTRY_VERIFY(!hostOf(stack()->entries().first())->isVisible());
        QVERIFY(a);

        // Removal slides out to the right, then the item goes and the screen beneath shows.
        QPointer<QQuickItem> bItem = b->item();
        QVERIFY(stack()->pop());
        QVERIFY(hostOf(stack()->top())->isVisible());
        QTRY_VERIFY(bItem && scenePos(bItem).x() > 50);
        QTRY_VERIFY(!bItem);
        QVERIFY(a);
        QCOMPARE(stack()->top()->item(), a.data());
    }

    void replaceKeepsTheOldTopUntilTheNewArrives()
    {
        showView();
        stack()->push(page("a"));
        ScreenEntry *waiting = stack()->push(dialogRoute(boxUrl, {}, false)).entry();
        QTRY_COMPARE(waiting->progress(), 1.0);
        QPointer<QQuickItem> dialogItem = waiting->item();
        ScreenEntry *home
            = stack()->pushReplacement(slideInRoute(pageUrl, { { "label", "h" } })).entry();
        QVERIFY(dialogItem && dialogItem->isVisible());
        QTRY_COMPARE(home->progress(), 1.0);
        QTRY_VERIFY(!dialogItem);
        QCOMPARE(stack()->depth(), 2);
        QCOMPARE(stack()->entries().first()->item()->objectName(), QStringLiteral("a"));
    }

    void dialogsOverScreens()
    {
        showView();
        stack()->push(page("a"));
        ScreenEntry *message = stack()->push(dialogRoute(boxUrl)).entry();
        QTRY_COMPARE(message->progress(), 1.0);
        // The screen beneath a dialog stays drawn.
        QVERIFY(hostOf(stack()->entries().first())->isVisible());
        QCOMPARE(message->item()->size(), QSizeF(100, 100));
        QCOMPARE(scenePos(message->item()), QPointF(150, 100));

        // A click on the dialog's own box is not a click outside it.
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, QPoint(200, 150));
        QCOMPARE(stack()->depth(), 2);
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(stack()->depth(), 1);

        ScreenEntry *waiting = stack()->push(dialogRoute(boxUrl, {}, false)).entry();
        QTRY_COMPARE(waiting->progress(), 1.0);
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(stack()->top(), waiting);
    }

    // Entries pushed from QML with their properties, and popped from QML with a result.
    void qmlDrivesTheStackToo()
    {
        showView();
        QQmlComponent component(m_view->engine());
        component.setData(R"(
            import QtQuick
            import PriceChecker
            Item {
                function open(page) {
                    return ScreenStack.push(ScreenStack.pageRoute(page, { label: "q" })).entry
                }
                function close() { return ScreenStack.pop("done") }
            })",
            QUrl());
        std::unique_ptr<QObject> driver(component.create());
        QVERIFY2(driver, qPrintable(component.errorString()));
        QVariant entry;
        QMetaObject::invokeMethod(driver.get(), "open", Q_RETURN_ARG(QVariant, entry),
            Q_ARG(QVariant, QVariant(pageUrl)));
        auto *page = qvariant_cast<ScreenEntry *>(entry);
        QVERIFY(page && !page->isDialog() && page->item());
        QCOMPARE(page->item()->objectName(), QStringLiteral("q"));
        QVariant removedWith;
        connect(page, &ScreenEntry::removed, this, [&](const QVariant &r) { removedWith = r; });
        QMetaObject::invokeMethod(driver.get(), "close");
        QCOMPARE(removedWith, QVariant("done"));
        QCOMPARE(stack()->depth(), 0);
    }

    // Every QML file that C++ puts on the stack is where the table says.
    void pushedScreensLoad_data()
    {
        QTest::addColumn<QmlScreen>("screen");
        QTest::newRow("home page") << QmlScreen::homePage;
        QTest::newRow("login page") << QmlScreen::loginPage;
        QTest::newRow("message dialog") << QmlScreen::messageDialog;
        QTest::newRow("waiting dialog") << QmlScreen::waitingDialog;
        QTest::newRow("no-connection dialog") << QmlScreen::noInternetDialog;
    }

    void pushedScreensLoad()
    {
        QFETCH(QmlScreen, screen);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine, screenUrl(screen));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
    }
};

QTEST_MAIN(TestScreenStack)
#include "tst_screen_stack.moc"
