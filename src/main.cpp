#include "platform/app_identity.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QUrl>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    setApplicationIdentity();
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/PriceChecker/App.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    return app.exec();
}
