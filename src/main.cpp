#include "platform/app_identity.h"
#include "platform/debug_log.h"
#include "platform/instance_guard.h"
#include "startup.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTextStream>
#include <QUrl>

int main(int argc, char *argv[])
{
    // 1. The window toolkit first: the guard and the folder lookups are calls into it.
    QGuiApplication app(argc, argv);
    setApplicationIdentity();

    // 2. A later start hands its arguments to the running copy and ends here with exit code 0,
    // before it has touched the settings or built a window.
    const auto guard = InstanceGuard::ensureSingleInstance(QCoreApplication::arguments().mid(1),
        singleInstanceGuardName, singleInstancePipePath, onSecondInstance);

    // 3. Every screen reads the saved settings, so none is built before they are loaded.
    if (const auto failure = runStartUpTasks()) {
        debugLog(
            QStringLiteral("start-up stopped: the saved settings cannot be opened: ") + *failure);
        QTextStream(stderr) << "price-checker: cannot open the saved settings: " << *failure
                            << "\n";
        return exitSettingsUnavailable;
    }

    // 4. The root view; from here on the event loop runs the program.
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/PriceChecker/App.qml")));
    const QList<QObject *> roots = engine.rootObjects();
    auto *window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.constFirst());
    if (!window)
        return exitNoWindow;
    guard->setMainWindow(window);
    return app.exec();
}
