#include "kiosk_window.h"
#include "platform/app_identity.h"
#include "startup.h"
#include "utils/blocking_wait.h"
#include "utils/helpers/my_hive.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>

namespace
{
Qt::CursorShape overrideShape()
{
    const QCursor *cursor = QGuiApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::ArrowCursor;
}

void windowedAndFullScreen()
{
    QTest::addColumn<bool>("fullscreen");
    QTest::newRow("windowed") << false;
    QTest::newRow("--fullscreen") << true;
}

// Items by objectName through the item tree (not every item is a QObject child of its parent).
QString textOf(QQuickItem *item, const char *name)
{
    if (item->objectName() == QLatin1String(name))
        return item->property("text").toString();
    for (QQuickItem *child : item->childItems()) {
        if (const QString text = textOf(child, name); !text.isNull())
            return text;
    }
    return QString();
}
} // namespace

// Kiosk mode in the real windows: the options, the root view full-screen, the pointer hidden
// while the mouse rests, and the window that says why start-up stopped.
class TestKioskWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        setApplicationIdentity();
        waitForTask(MyHive::instance().initialize());
    }

    void options_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("fullscreen");
        QTest::addColumn<bool>("hideCursor");
        QTest::addColumn<bool>("help");
        QTest::addColumn<bool>("version");
        QTest::addColumn<QStringList>("unknown");

        QTest::newRow("none") << QStringList() << false << false << false << false << QStringList();
        QTest::newRow("kiosk mode, hand-over text kept apart")
            << QStringList { "--fullscreen", "4780000000007", "--hide-cursor" } << true << true
            << false << false << QStringList();
        QTest::newRow("help and version")
            << QStringList { "-h", "--version" } << false << false << true << true << QStringList();
        QTest::newRow("unknown, in order, not fatal")
            << QStringList { "--full-screen", "-x", "--fullscreen", "--FULLSCREEN" } << true
            << false << false << false << QStringList { "--full-screen", "-x", "--FULLSCREEN" };
    }

    void options()
    {
        QFETCH(QStringList, arguments);
        const KioskOptions options = parseKioskOptions(arguments);
        QTEST(options.fullscreen, "fullscreen");
        QTEST(options.hideCursor, "hideCursor");
        QTEST(options.help, "help");
        QTEST(options.version, "version");
        QTEST(options.unknown, "unknown");
    }

    void rootViewFillsTheScreenInKioskMode_data() { windowedAndFullScreen(); }

    void rootViewFillsTheScreenInKioskMode()
    {
        QFETCH(bool, fullscreen);
        KioskOptions options;
        options.fullscreen = fullscreen;
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.setInitialProperties(kioskWindowProperties(options));
        engine.load(QUrl(QStringLiteral("qrc:/qt/qml/PriceChecker/App.qml")));
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->visibility(), fullscreen ? QWindow::FullScreen : QWindow::Windowed);
        QCOMPARE(window->flags().testFlag(Qt::FramelessWindowHint), fullscreen);
        if (fullscreen)
            QTRY_COMPARE(window->size(), window->screen()->size());
        else
            QCOMPARE(window->size(), QSize(1280, 800));
    }

    void cursorHiddenWhileTheMouseRests()
    {
        QWindow window;
        window.resize(200, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        {
            CursorHider hider(50);
            QVERIFY(hider.isHidden());
            QCOMPARE(overrideShape(), Qt::BlankCursor);

            QTest::keyClick(&window, Qt::Key_5); // the scanner types: still hidden
            QCOMPARE(overrideShape(), Qt::BlankCursor);

            QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), QPointF(10, 10), Qt::NoButton,
                Qt::NoButton, Qt::NoModifier);
            QGuiApplication::sendEvent(&window, &move);
            QVERIFY(!hider.isHidden());
            QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
            QTRY_VERIFY(hider.isHidden());
            QCOMPARE(overrideShape(), Qt::BlankCursor);
        }
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    // The window shows the reason, is full-screen in kiosk mode, and closes by itself.
    void startUpFailureWindow_data() { windowedAndFullScreen(); }

    void startUpFailureWindow()
    {
        QFETCH(bool, fullscreen);
        KioskOptions options;
        options.fullscreen = fullscreen;
        const QString reason = QStringLiteral("The box is locked by another process: /x/y.lock");
        QString heading;
        QString shownReason;
        QWindow::Visibility visibility = QWindow::Hidden;
        QTimer::singleShot(100, this, [&] {
            for (QWindow *window : QGuiApplication::topLevelWindows()) {
                if (auto *quick = qobject_cast<QQuickWindow *>(window);
                    quick && quick->isVisible()) {
                    heading = textOf(quick->contentItem(), "failureHeading");
                    shownReason = textOf(quick->contentItem(), "failureReason");
                    visibility = quick->visibility();
                }
            }
        });
        QVERIFY(showStartUpFailure(reason, options, 400));
        QCOMPARE(heading, QStringLiteral("The price checker cannot open its settings"));
        QCOMPARE(shownReason, reason);
        QCOMPARE(visibility, fullscreen ? QWindow::FullScreen : QWindow::Windowed);
    }
};

QTEST_MAIN(TestKioskWindow)
#include "tst_kiosk_window.moc"
