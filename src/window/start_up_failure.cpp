#include "window/start_up_failure.h"

#include "window/full_screen_keeper.h"
#include "window/window_geometry.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QWindow>
#include <memory>

bool showStartUpFailure(const QString &reason, const KioskOptions &options, int closeAfterMs)
{
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QVariantMap properties = kioskWindowProperties(options);
    properties.insert(QStringLiteral("reason"), reason);
    properties.insert(QStringLiteral("closeAfterMs"), closeAfterMs);
    engine.setInitialProperties(properties);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/PriceChecker/StartUpFailure.qml")));
    if (engine.rootObjects().isEmpty())
        return false;
    std::unique_ptr<FullScreenKeeper> fullScreen;
    if (options.fullscreen) {
        fullScreen = std::make_unique<FullScreenKeeper>(
            qobject_cast<QWindow *>(engine.rootObjects().constFirst()));
    }
    QGuiApplication::exec();
    return true;
}
