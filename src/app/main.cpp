#include "app/start_up_failure.h"
#include "app/startup.h"
#include "live_admin/kiosk_commands.h"
#include "live_admin/live_admin_server.h"
#include "log/debug_log.h"
#include "metrics/kiosk_metrics.h"
#include "metrics/metrics_file.h"
#include "metrics/not_found_report.h"
#include "platform/app_identity.h"
#include "platform/console_text.h"
#include "platform/stop_requests.h"
#include "session/os_session.h"
#include "settings/settings_store.h"
#include "single_instance/instance_guard.h"
#include "tasks/blocking_wait.h"
#include "ui/views/home_page/scanner_input.h"
#include "window/bring_to_front.h"
#include "window/cursor_hider.h"
#include "window/frame_requests.h"
#include "window/full_screen_keeper.h"
#include "window/scene_graph.h"
#include "window/window_geometry.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTextStream>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace
{
// Asked for by price-checker-admin: a systemd unit starts the kiosk again itself (its units
// restart on this exit code); anything else (an autostart entry, a scheduled task, a person)
// gets a new copy started here, once this one has let go of its single-instance lock and its
// settings (the new copy waits for the settings' lock should they be slow to go).
int restartKiosk(std::unique_ptr<InstanceGuard> &guard)
{
    if (!qEnvironmentVariableIsEmpty("INVOCATION_ID")) {
        debugLog(QStringLiteral("price-checker ends to be started again by its unit"));
        return live_admin::exitRestartByUnit;
    }
    guard.reset();
    try {
        waitForTask(SettingsStore::instance().close());
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("the settings could not be closed before the restart: ")
            + QString::fromUtf8(e.what()));
    }
    const bool started = QProcess::startDetached(
        QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
    debugLog(started ? QStringLiteral("price-checker started again")
                     : QStringLiteral("price-checker could not be started again"));
    return started ? 0 : 1;
}

// A start at sign-in can come before the desktop takes windows (and a remote session may have
// none for a while): the window is tried again for this long, then the kiosk ends with
// exitNoWindow, which the restart rules and the fleet's metrics see, rather than run on without
// a window while holding the single-instance lock.
constexpr int windowWaitMs = 60000;
constexpr int windowRetryMs = 1000;

bool waitForPlatformWindow(QQuickWindow *window)
{
    if (window->handle())
        return true;
    bool ok = false;
    const int waitMs = qEnvironmentVariableIntValue("PRICE_CHECKER_WINDOW_WAIT_MS", &ok);
    const int boundMs = ok && waitMs >= 0 ? waitMs : windowWaitMs;
    debugLog(QStringLiteral("window: the system could not make the window; trying again for %1 s")
                 .arg(boundMs / 1000.0));
    QElapsedTimer waited;
    waited.start();
    while (!window->handle() && waited.elapsed() < boundMs) {
        QEventLoop pause;
        QTimer::singleShot(windowRetryMs, &pause, &QEventLoop::quit);
        pause.exec();
        // Hidden first: a window whose making failed still counts as shown, and showing it
        // again would then do nothing.
        window->setVisible(false);
        window->setVisible(true);
    }
    return window->handle() != nullptr;
}

} // namespace

int main(int argc, char *argv[])
{
    logToRedirectedStandardError();
    // 0. --help and --version answer before anything else: no display, no guard, no settings.
    QStringList rawArguments;
    for (int i = 1; i < argc; ++i)
        rawArguments << QString::fromLocal8Bit(argv[i]);
    if (rawArguments.value(0) == QLatin1String(drawProbeOption))
        return runDrawProbe(argc, argv);
    const KioskOptions asked = parseKioskOptions(rawArguments);
    if (asked.help || asked.version) {
        // On Windows the kiosk has no console of its own: the text goes to the command
        // prompt it was started from, or to where its output is redirected.
        console_text::printForCaller(
            (asked.help ? kioskHelpText() : kioskVersionText()).toStdString());
        return 0;
    }

    // 1. The window toolkit first: the guard and the folder lookups are calls into it. A
    // scan's outcome goes on screen in the next pass of the event loop, not 5 ms later.
    askForFramesWithoutIdleWait();
    QGuiApplication app(argc, argv);
    setApplicationIdentity();
    QCoreApplication::setApplicationVersion(applicationVersion());
    // Without the toolkit's own options (-platform and the like).
    const KioskOptions options = parseKioskOptions(QCoreApplication::arguments().mid(1));
    for (const QString &option : options.unknown)
        QTextStream(stderr) << "price-checker: unknown option " << option << " ignored\n";

    // 2. A later start hands its arguments to the running copy and ends here with exit code 0,
    // before it has touched the settings or built a window.
    auto guard = InstanceGuard::ensureSingleInstance(QCoreApplication::arguments().mid(1),
        singleInstanceGuardName, singleInstancePipePath, onSecondInstance);
    if (!guard)
        return 0;

    // From here on this is the one running copy: its lines also go to its log file.
    LogFile logFile(logFilePath());
    logFile.install();
    for (const QString &problem : guard->problems())
        logFile.append(problem);
    // A stop request (systemd, `kill`) from here on ends the kiosk through its closing steps.
    stop_requests::catchRequests();
    // The installer's stop request and the end of the session, and the display kept on.
    OsSession session;
    KioskMetrics::markStart();
    debugLog(QStringLiteral("price-checker ") + applicationVersion() + QStringLiteral(" started")
        + (options.fullscreen ? QStringLiteral(" --fullscreen") : QString())
        + (options.hideCursor ? QStringLiteral(" --hide-cursor") : QString())
        + (options.scanner == KioskOptions::Scanner::layout ? QStringLiteral(" --scanner=layout")
                                                            : QString()));
    ScannerInput::setKeyRule(options.scanner == KioskOptions::Scanner::layout
            ? ScannerInput::KeyRule::activeLayout
            : ScannerInput::KeyRule::usPositions);

    // Before the first window: where OpenGL would rasterise in software anyway, the software
    // scene graph is lighter on every count. A machine with no GPU device is told without a
    // probe context, so that the choice costs a start nothing there. A hardware choice is drawn
    // once in a probe process; where it cannot draw, the software scene graph draws instead.
    const SceneGraphChoice sceneGraph
        = chooseSceneGraph(options.renderer, qEnvironmentVariable("QT_QUICK_BACKEND"),
            platformAdapterKind, probeOpenGlRenderer, hardwareDrawFailure);
    applySceneGraph(sceneGraph);
    debugLog(QStringLiteral("scene graph: ")
        + (sceneGraph.sceneGraph == SceneGraph::software ? QStringLiteral("software")
                                                         : QStringLiteral("hardware"))
        + QStringLiteral(" (") + sceneGraph.reason + u')');

    std::unique_ptr<CursorHider> cursorHider;
    if (options.hideCursor)
        cursorHider = std::make_unique<CursorHider>();

    // 3. Every screen reads the saved settings, so none is built before they are loaded.
    if (const auto failure = runStartUpTasks()) {
        debugLog(QStringLiteral("start-up stopped: the saved settings cannot be opened: ")
            + failure->text);
        QTextStream(stderr) << "price-checker: cannot open the saved settings: " << failure->text
                            << "\n";
        bool ok = false;
        int noticeMs = qEnvironmentVariableIntValue("PRICE_CHECKER_FAILURE_NOTICE_MS", &ok);
        showStartUpFailure(*failure, options, ok ? noticeMs : startUpFailureNoticeMs);
        return exitSettingsUnavailable;
    }

    // The figures for the fleet's monitoring; written a last time when main returns.
    std::unique_ptr<MetricsFileWriter> metrics;
    if (const QString path = metricsFilePath(options); !path.isEmpty()) {
        metrics = std::make_unique<MetricsFileWriter>(path);
        metrics->start();
    }
    session.setClosingSteps([&metrics, &guard] {
        if (metrics)
            metrics->writeNow();
        guard.reset();
    });

    // price-checker-admin's requests while the kiosk runs; without the channel the tool works
    // on the settings file, which the kiosk holds.
    KioskCommands commands;
    LiveAdminServer adminChannel(
        [&commands](live_admin::Request request) { return commands.handle(std::move(request)); });
    adminChannel.listen();

    // 4. The root view; from here on the event loop runs the program.
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.setInitialProperties(kioskWindowProperties(options));
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/PriceChecker/App.qml")));
    const QList<QObject *> roots = engine.rootObjects();
    auto *window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.constFirst());
    if (!window)
        return exitNoWindow;
    if (!waitForPlatformWindow(window)) {
        debugLog(QStringLiteral("start-up stopped: the system made no window for the kiosk"));
        QTextStream(stderr) << "price-checker: the system made no window\n";
        return exitNoWindow;
    }
    if (QString why; session.keepDisplayOn(&why))
        debugLog(QStringLiteral("display: kept on while the kiosk runs"));
    else
        debugLog(QStringLiteral("display: not kept on: ") + why);
    QObject::connect(
        guard.get(), &InstanceGuard::handOverHandled, window, [window] { bringToFront(window); });
    commands.setWindow(window);
    std::unique_ptr<FullScreenKeeper> fullScreen;
    if (options.fullscreen)
        fullScreen = std::make_unique<FullScreenKeeper>(window);
    // Closing the window or a stop request ends the loop; then the settings box finishes its
    // writes and lets go of its lock, and the metrics file is written a last time, as the
    // objects holding them go.
    stop_requests::quitEventLoopOnRequest();
    session.quitEventLoopOnRequest();
    const int code = app.exec();
    NotFoundReport::instance().save();
    if (!KioskCommands::restartAsked())
        return code;
    return restartKiosk(guard);
}
