#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

// The baseline: the smallest Qt Quick window that shows one text, started like the kiosk.
int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\n"
                      "Window { width: 1280; height: 800; visible: true\n"
                      "  Text { anchors.centerIn: parent; text: \"Price\"; font.pixelSize: 40 } }",
        QUrl());
    QObject *window = component.create();
    if (!window)
        return 1;
    return app.exec();
}
