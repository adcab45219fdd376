#include "app/start_up_failure.h"
#include "app/startup.h"
#include "log_capture.h"
#include "platform/app_identity.h"
#include "settings/settings_store.h"
#include "tasks/blocking_wait.h"
#include "ui/providers/language_provider.h"
#include "window/cursor_hider.h"
#include "window/frame_requests.h"
#include "window/full_screen_keeper.h"
#include "window/scene_graph.h"
#include "window/window_geometry.h"

#include <QCursor>
#include <QFile>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <qpa/qplatformscreen.h>
#include <qpa/qwindowsysteminterface.h>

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

// The kiosk's arguments on the command line of a shipped unit or desktop entry: what follows
// the program on the first line that starts with `key`.
QStringList shippedArguments(const char *file, const char *key)
{
    QFile shipped(QStringLiteral(PC_TEST_DATA_DIR "/../../packaging/") + QLatin1String(file));
    if (!shipped.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("cannot read %s", qPrintable(shipped.fileName()));
    for (const QByteArray &line : shipped.readAll().split('\n')) {
        if (!line.startsWith(key))
            continue;
        const QStringList words
            = QString::fromUtf8(line.mid(qstrlen(key))).split(u' ', Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < words.size(); ++i) {
            if (words[i] == u"price-checker" || words[i].endsWith(u"/price-checker"))
                return words.mid(i + 1);
        }
    }
    qFatal("no %s line that starts the kiosk in %s", key, file);
}

// Items by objectName through the item tree (not every item is a QObject child of its parent).
QQuickItem *itemNamed(QQuickItem *item, const char *name)
{
    if (item->objectName() == QLatin1String(name))
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = itemNamed(child, name))
            return found;
    }
    return nullptr;
}

QString textOf(QQuickItem *item, const char *name)
{
    const QQuickItem *found = itemNamed(item, name);
    return found ? found->property("text").toString() : QString();
}

// A screen that the test plugs in, turns and pulls out, as when a monitor is connected,
// its resolution or rotation is changed (RandR, the display settings), and it is disconnected.
class PluggedScreen : public QPlatformScreen
{
public:
    explicit PluggedScreen(const QRect &geometry)
        : m_geometry(geometry)
    {
    }
    QRect geometry() const override { return m_geometry; }
    int depth() const override { return 32; }
    QImage::Format format() const override { return QImage::Format_ARGB32_Premultiplied; }
    QString name() const override { return QStringLiteral("plugged"); }

    void change(const QRect &geometry)
    {
        m_geometry = geometry;
        QWindowSystemInterface::handleScreenGeometryChange(screen(), geometry, geometry);
        QWindowSystemInterface::flushWindowSystemEvents();
    }

private:
    QRect m_geometry;
};
} // namespace

// Kiosk mode in the real windows: the options, the root view full-screen, the pointer hidden
// while the mouse rests, and the window that says why start-up stopped.
class TestWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        setApplicationIdentity();
        waitForTask(SettingsStore::instance().initialize());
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

    // Frames without Qt's idle wait, unless whoever started the kiosk asked for a wait.
    void framesWithoutIdleWait_data()
    {
        QTest::addColumn<QByteArray>("environment"); // null: not set
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("not set") << QByteArray() << QByteArray("0");
        QTest::newRow("set by whoever started the kiosk") << QByteArray("8") << QByteArray("8");
    }

    void framesWithoutIdleWait()
    {
        QFETCH(QByteArray, environment);
        const QByteArray before = qgetenv(updateIdleTimeVariable);
        const bool wasSet = qEnvironmentVariableIsSet(updateIdleTimeVariable);
        if (environment.isNull())
            qunsetenv(updateIdleTimeVariable);
        else
            qputenv(updateIdleTimeVariable, environment);
        askForFramesWithoutIdleWait();
        const QByteArray got = qgetenv(updateIdleTimeVariable);
        if (wasSet)
            qputenv(updateIdleTimeVariable, before);
        else
            qunsetenv(updateIdleTimeVariable);
        QTEST(got, "expected");
    }

    void rendererOption_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("renderer");
        QTest::addColumn<QStringList>("unknown");
        using R = KioskOptions::Renderer;
        QTest::newRow("default") << QStringList() << int(R::automatic) << QStringList();
        QTest::newRow("software") << QStringList { "--renderer=software" } << int(R::software)
                                  << QStringList();
        QTest::newRow("hardware, last one counts")
            << QStringList { "--renderer=software", "--renderer=hardware" } << int(R::hardware)
            << QStringList();
        QTest::newRow("auto") << QStringList { "--renderer=hardware", "--renderer=auto" }
                              << int(R::automatic) << QStringList();
        QTest::newRow("unknown value")
            << QStringList { "--renderer=vulkan", "--renderer" } << int(R::automatic)
            << QStringList { "--renderer=vulkan", "--renderer" };
    }

    void rendererOption()
    {
        QFETCH(QStringList, arguments);
        const KioskOptions options = parseKioskOptions(arguments);
        QTEST(int(options.renderer), "renderer");
        QTEST(options.unknown, "unknown");
    }

    // Renderer names as the drivers report them.
    void softwareRenderers_data()
    {
        QTest::addColumn<QString>("renderer");
        QTest::addColumn<bool>("software");
        QTest::newRow("llvmpipe") << "llvmpipe (LLVM 15.0.6, 256 bits)" << true;
        QTest::newRow("softpipe") << "softpipe" << true;
        QTest::newRow("swrast") << "Software Rasterizer" << true;
        QTest::newRow("swrast by name") << "Mesa swrast" << true;
        QTest::newRow("WARP") << "Microsoft Basic Render Driver" << true;
        QTest::newRow("WSL") << "D3D12 (Microsoft Basic Render Driver)" << true;
        QTest::newRow("Windows OpenGL 1.1") << "GDI Generic" << true;
        QTest::newRow("no OpenGL at all") << "" << true;
        QTest::newRow("Intel") << "Mesa Intel(R) UHD Graphics 620 (KBL GT2)" << false;
        QTest::newRow("AMD names LLVM too")
            << "AMD Radeon RX 580 Series (radeonsi, polaris10, LLVM 15.0.6, DRM 3.49)" << false;
        QTest::newRow("NVIDIA") << "NVIDIA GeForce GTX 1050/PCIe/SSE2" << false;
        QTest::newRow("virtual GPU") << "virgl (Intel(R) UHD Graphics 620)" << false;
    }

    void softwareRenderers()
    {
        QFETCH(QString, renderer);
        QTEST(isSoftwareRenderer(renderer), "software");
    }

    // The option first, then Qt's own variable, then what the platform knows; a probe context
    // only when nothing else decides.
    void sceneGraphChoice_data()
    {
        QTest::addColumn<int>("asked");
        QTest::addColumn<QString>("quickBackend");
        QTest::addColumn<int>("adapter");
        QTest::addColumn<QString>("probed");
        QTest::addColumn<bool>("software");
        QTest::addColumn<bool>("setByQt");
        QTest::addColumn<bool>("probeUsed");
        QTest::addColumn<QString>("drawFailure"); // what the draw probe would say
        QTest::addColumn<bool>("drawn"); // whether the draw probe ran
        using R = KioskOptions::Renderer;
        const int soft = int(AdapterKind::software);
        const int hard = int(AdapterKind::hardware);
        const int unknown = int(AdapterKind::unknown);
        const QString cannot = QStringLiteral("a #ff00ff rectangle came out as #ffffff");
        QTest::newRow("no GPU device: software, no probe")
            << int(R::automatic) << "" << soft << "" << true << false << false << cannot << false;
        QTest::newRow("hardware adapter, no probe, drawn once")
            << int(R::automatic) << "" << hard << "" << false << false << false << "" << true;
        QTest::newRow("hardware adapter that cannot draw: software")
            << int(R::automatic) << "" << hard << "" << true << false << false << cannot << true;
        QTest::newRow("probe finds llvmpipe")
            << int(R::automatic) << "" << unknown << "llvmpipe (LLVM 15.0.6, 256 bits)" << true
            << false << true << "" << false;
        QTest::newRow("probe finds a GPU")
            << int(R::automatic) << "" << unknown << "Mesa Intel(R) UHD Graphics 620" << false
            << false << true << "" << true;
        QTest::newRow("probe finds a GPU that cannot draw")
            << int(R::automatic) << "" << unknown << "Mesa Intel(R) UHD Graphics 620" << true
            << false << true << "the probe crashed" << true;
        QTest::newRow("probe finds no OpenGL")
            << int(R::automatic) << "" << unknown << "" << true << false << true << "" << false;
        QTest::newRow("QT_QUICK_BACKEND=software left to Qt")
            << int(R::automatic) << "software" << hard << "" << true << true << false << ""
            << false;
        QTest::newRow("QT_QUICK_BACKEND=rhi left to Qt, not drawn")
            << int(R::automatic) << "rhi" << soft << "" << false << true << false << cannot
            << false;
        QTest::newRow("option over the variable and the adapter")
            << int(R::hardware) << "software" << soft << "" << false << false << false << ""
            << false;
        QTest::newRow("option hardware is taken at its word")
            << int(R::hardware) << "" << hard << "" << false << false << false << cannot << false;
        QTest::newRow("option software on a GPU")
            << int(R::software) << "" << hard << "" << true << false << false << "" << false;
    }

    void sceneGraphChoice()
    {
        QFETCH(int, asked);
        QFETCH(QString, quickBackend);
        QFETCH(int, adapter);
        QFETCH(QString, probed);
        QFETCH(QString, drawFailure);
        bool probeUsed = false;
        bool drawn = false;
        const SceneGraphChoice choice = chooseSceneGraph(
            KioskOptions::Renderer(asked), quickBackend, [&] { return AdapterKind(adapter); },
            [&] {
                probeUsed = true;
                return probed;
            },
            [&] {
                drawn = true;
                return drawFailure;
            });
        QTEST(choice.sceneGraph == SceneGraph::software, "software");
        QTEST(choice.setByQt, "setByQt");
        QTEST(probeUsed, "probeUsed");
        QTEST(drawn, "drawn");
        QVERIFY(!choice.reason.isEmpty());
        if (drawn && !drawFailure.isEmpty())
            QCOMPARE(choice.reason,
                QStringLiteral("the hardware scene graph cannot draw: ") + drawFailure);
    }

    // From the command line to the window, as main goes: the options as typed, and as the
    // shipped kiosk session and desktop entry start the kiosk.
    void rootViewFillsTheScreenInKioskMode_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("fullscreen");
        QTest::newRow("windowed") << QStringList() << false;
        QTest::newRow("--fullscreen") << QStringList { "--fullscreen" } << true;
        QTest::newRow("--fullscreen after a hand-over code")
            << QStringList { "4780000000007", "--fullscreen" } << true;
        QTest::newRow("the kiosk session's unit")
            << shippedArguments("price-checker-kiosk@.service", "ExecStart=") << true;
        QTest::newRow("the desktop entry")
            << shippedArguments("price-checker.desktop", "Exec=") << false;
    }

    void rootViewFillsTheScreenInKioskMode()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, fullscreen);
        const KioskOptions options = parseKioskOptions(arguments);
        QVERIFY(options.unknown.isEmpty());
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.setInitialProperties(kioskWindowProperties(options));
        engine.load(QUrl(QStringLiteral("qrc:/qt/qml/PriceChecker/App.qml")));
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->visibility(), fullscreen ? QWindow::FullScreen : QWindow::Windowed);
        QCOMPARE(window->flags().testFlag(Qt::FramelessWindowHint), fullscreen);
        // The offscreen screen is 800 x 800, narrower than the windowed size: the window
        // takes the available area rather than running past the screen's edge.
        QCOMPARE(window->screen()->size(), QSize(800, 800));
        QTRY_COMPARE(window->size(), QSize(800, 800));
    }

    void windowGeometry_data()
    {
        QTest::addColumn<bool>("fullscreen");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("geometry");
        const QRect fullHd(0, 0, 1920, 1080);
        const QRect underPanel(0, 0, 1920, 1040);
        QTest::newRow("full screen, 7-inch panel")
            << true << QRect(0, 0, 800, 480) << QRect(0, 0, 800, 440) << QRect(0, 0, 800, 480);
        QTest::newRow("full screen, second screen right of the first")
            << true << QRect(1920, 0, 1080, 1920) << QRect(1920, 0, 1080, 1880)
            << QRect(1920, 0, 1080, 1920);
        QTest::newRow("windowed, room to spare: centred in the available area")
            << false << fullHd << underPanel << QRect(320, 120, 1280, 800);
        QTest::newRow("windowed, exactly the size")
            << false << QRect(0, 0, 1280, 800) << QRect(0, 0, 1280, 800) << QRect(0, 0, 1280, 800);
        QTest::newRow("windowed, smaller screen under a panel")
            << false << QRect(0, 0, 1024, 600) << QRect(0, 32, 1024, 568)
            << QRect(0, 32, 1024, 568);
        QTest::newRow("windowed, portrait: width cut, height kept")
            << false << QRect(0, 0, 1080, 1920) << QRect(0, 0, 1080, 1920)
            << QRect(0, 560, 1080, 800);
        QTest::newRow("windowed, odd remainder stays inside")
            << false << QRect(0, 0, 1281, 801) << QRect(0, 0, 1281, 801) << QRect(0, 0, 1280, 800);
        QTest::newRow("windowed, on a screen left of the primary")
            << false << QRect(-1366, 0, 1366, 768) << QRect(-1366, 0, 1366, 728)
            << QRect(-1323, 0, 1280, 728);
        QTest::newRow("windowed, no available area reported")
            << false << QRect(0, 0, 800, 600) << QRect() << QRect(0, 0, 800, 600);
    }

    void windowGeometry()
    {
        QFETCH(bool, fullscreen);
        QFETCH(QRect, screen);
        QFETCH(QRect, available);
        QTEST(kioskWindowGeometry(fullscreen, screen, available), "geometry");
    }

    void windowPlacesItself_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("placesItself");
        QTest::newRow("X11") << "xcb" << true;
        QTest::newRow("Windows") << "windows" << true;
        QTest::newRow("offscreen") << "offscreen" << true;
        QTest::newRow("Wayland") << "wayland" << false;
        QTest::newRow("Wayland with EGL") << "wayland-egl" << false;
    }

    void windowPlacesItself()
    {
        QFETCH(QString, platform);
        QTEST(::windowPlacesItself(platform), "placesItself");
    }

    // What a bare X server leaves to the window: when a primary screen comes, changes its
    // resolution or rotation, and goes, the window covers the primary screen again.
    void fullScreenFollowsThePrimaryScreen()
    {
        QScreen *first = QGuiApplication::primaryScreen();
        QWindow window;
        window.setFlags(Qt::Window | Qt::FramelessWindowHint);
        window.setGeometry(first->geometry());
        window.showFullScreen();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        FullScreenKeeper keeper(&window);

        auto *plugged = new PluggedScreen(QRect(800, 0, 1366, 768));
        QWindowSystemInterface::handleScreenAdded(plugged, true);
        QCOMPARE(QGuiApplication::primaryScreen()->name(), QStringLiteral("plugged"));
        QTRY_COMPARE(window.screen(), QGuiApplication::primaryScreen());
        QTRY_COMPARE(window.geometry(), QRect(800, 0, 1366, 768));
        QCOMPARE(window.visibility(), QWindow::FullScreen);

        // The offscreen platform keeps a full-screen window's size to itself, so what the
        // keeper asks for is read from its log line here (e2e sees it done on X11).
        LogCapture log;
        plugged->change(QRect(800, 0, 800, 480));
        QTRY_VERIFY(log.lines().contains(
            QStringLiteral("window: full screen 800x480 at 800,0 on plugged")));
        plugged->change(QRect(800, 0, 1080, 1920));
        QTRY_VERIFY(log.lines().contains(
            QStringLiteral("window: full screen 1080x1920 at 800,0 on plugged")));

        QWindowSystemInterface::handleScreenRemoved(plugged);
        QCOMPARE(QGuiApplication::primaryScreen(), first);
        QTRY_COMPARE(window.screen(), first);
        QTRY_COMPARE(window.visibility(), QWindow::FullScreen);
        QTRY_COMPARE(window.geometry(), first->geometry());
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
        // The kiosk's screens of the tests before (their clicks may have met the flag) speak
        // no more; the window speaks the system's language, English here.
        waitForTask(LanguageProvider::instance()->changeLanguage(QStringLiteral("en")));
        QString heading;
        QString shownReason;
        QString sentence;
        QStringList fontsNotFound;
        QWindow::Visibility visibility = QWindow::Hidden;
        QTimer::singleShot(100, this, [&] {
            for (QWindow *window : QGuiApplication::topLevelWindows()) {
                if (auto *quick = qobject_cast<QQuickWindow *>(window);
                    quick && quick->isVisible()) {
                    heading = textOf(quick->contentItem(), "failureHeading");
                    shownReason = textOf(quick->contentItem(), "failureReason");
                    sentence = textOf(quick->contentItem(), "failureSentence");
                    visibility = quick->visibility();
                    // The screen comes before anything else has loaded the fonts it asks for.
                    for (const char *name :
                        { "failureHeading", "failureReason", "failureSentence" }) {
                        const QFont font = itemNamed(quick->contentItem(), name)
                                               ->property("font")
                                               .value<QFont>();
                        if (QFontInfo(font).family() != font.family())
                            fontsNotFound << font.family() + " -> " + QFontInfo(font).family();
                    }
                }
            }
        });
        QVERIFY(showStartUpFailure(
            StartUpFailure { StartUpFailure::Cause::settingsInUse, reason, reason }, options, 400));
        QCOMPARE(heading, QStringLiteral("The price checker cannot open its settings"));
        QCOMPARE(shownReason, reason);
        QCOMPARE(sentence, QStringLiteral("The settings file is in use by another program."));
        QCOMPARE(visibility, fullscreen ? QWindow::FullScreen : QWindow::Windowed);
        QVERIFY2(fontsNotFound.isEmpty(), qPrintable(fontsNotFound.join(", ")));
    }
};

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
