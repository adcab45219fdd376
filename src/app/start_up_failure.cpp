#include "app/start_up_failure.h"

#include "style/app_fonts.h"
#include "ui/providers/language_catalogue.h"
#include "ui/providers/language_provider.h"
#include "window/full_screen_keeper.h"
#include "window/window_geometry.h"

#include <QGuiApplication>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QWindow>
#include <memory>

bool showStartUpFailure(
    const StartUpFailure &failure, const KioskOptions &options, int closeAfterMs)
{
    // The screen is drawn in the sign-in screens' typeface, which is loaded on first use only.
    registerLoginFonts();
    // The saved language cannot be read: the system's is the best guess at the reader's.
    const LanguageCatalogue catalogue;
    const LanguageProvider language(catalogue, catalogue.forSystemLocale(QLocale::system().name()));
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QVariantMap properties = kioskWindowProperties(options);
    properties.insert(QStringLiteral("reason"), failure.technical);
    const auto cause = [&] {
        switch (failure.cause) {
        case StartUpFailure::Cause::settingsUnwritable:
            return QStringLiteral("unwritable");
        case StartUpFailure::Cause::settingsInUse:
            return QStringLiteral("inUse");
        default:
            return QStringLiteral("other");
        }
    };
    properties.insert(QStringLiteral("cause"), cause());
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
