#pragma once

#include "app/startup.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QString>
#include <QTest>
#include <QUrl>
#include <cstdio>

namespace bench
{

// Opens the settings and loads the kiosk's own screens into `engine`, as the kiosk starts; the
// exposed window, or null after saying on stderr why there is none.
inline QQuickWindow *loadKioskScreens(QQmlApplicationEngine &engine)
{
    if (const auto failure = runStartUpTasks()) {
        std::fprintf(stderr, "bench: settings: %s\n", qPrintable(failure->text));
        return nullptr;
    }
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/PriceChecker/App.qml")));
    auto *window = engine.rootObjects().isEmpty()
        ? nullptr
        : qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (!window || !QTest::qWaitForWindowExposed(window)) {
        std::fprintf(stderr, "bench: no kiosk window\n");
        return nullptr;
    }
    return window;
}

} // namespace bench
