#include "window/scene_graph.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QTextStream>
#include <memory>

namespace
{
constexpr int drawProbeLimitMs = 15000;
const QColor probeColour(0xff, 0x00, 0xff);

void useHardwareGraphics()
{
#ifdef Q_OS_WIN
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Direct3D11);
#else
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
#endif
}
} // namespace

QString probeOpenGlRenderer()
{
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!surface.isValid() || !context.create() || !context.makeCurrent(&surface))
        return {};
    const auto *name
        = reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
    QString renderer = QString::fromLatin1(name ? name : "");
    context.doneCurrent();
    return renderer;
}

namespace
{
SceneGraphChoice firstChoice(KioskOptions::Renderer asked, const QString &quickBackend,
    const std::function<AdapterKind()> &adapterKind, const std::function<QString()> &probe)
{
    using Renderer = KioskOptions::Renderer;
    if (asked == Renderer::software)
        return { SceneGraph::software, false, QStringLiteral("--renderer=software") };
    if (asked == Renderer::hardware)
        return { SceneGraph::hardware, false, QStringLiteral("--renderer=hardware") };
    if (!quickBackend.isEmpty()) {
        const bool software = quickBackend == u"software";
        return { software ? SceneGraph::software : SceneGraph::hardware, true,
            QStringLiteral("QT_QUICK_BACKEND=") + quickBackend };
    }
    switch (adapterKind()) {
    case AdapterKind::software:
        return { SceneGraph::software, false, QStringLiteral("software graphics adapter") };
    case AdapterKind::hardware:
        return { SceneGraph::hardware, false, QStringLiteral("graphics adapter") };
    case AdapterKind::unknown:
        break;
    }
    const QString renderer = probe();
    const QString named = renderer.isEmpty() ? QStringLiteral("none") : renderer;
    return { isSoftwareRenderer(renderer) ? SceneGraph::software : SceneGraph::hardware, false,
        QStringLiteral("OpenGL renderer: ") + named };
}

} // namespace

SceneGraphChoice chooseSceneGraph(KioskOptions::Renderer asked, const QString &quickBackend,
    const std::function<AdapterKind()> &adapterKind, const std::function<QString()> &probe,
    const std::function<QString()> &drawProbe)
{
    SceneGraphChoice choice = firstChoice(asked, quickBackend, adapterKind, probe);
    // --renderer=hardware is taken at its word, to see what the adapter does.
    if (choice.sceneGraph == SceneGraph::software || choice.setByQt
        || asked == KioskOptions::Renderer::hardware)
        return choice;
    const QString failure = drawProbe();
    if (failure.isEmpty())
        return choice;
    return { SceneGraph::software, false,
        QStringLiteral("the hardware scene graph cannot draw: ") + failure };
}

int runDrawProbe(int &argc, char **argv)
{
    useHardwareGraphics();
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QQuickView view;
    view.setColor(Qt::black);
    view.resize(32, 32);
    QQmlComponent component(view.engine());
    component.setData("import QtQuick\nRectangle { color: \"#ff00ff\" }", QUrl());
    std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem *>(component.create()));
    if (!item) {
        out << "the probe's rectangle could not be made\n";
        return 1;
    }
    item->setSize(QSizeF(32, 32));
    item->setParentItem(view.contentItem());
    bool lost = false;
    QObject::connect(&view, &QQuickWindow::sceneGraphError, &view,
        [&](QQuickWindow::SceneGraphError, const QString &message) {
            out << "scene graph error: " << message << "\n";
            lost = true;
        });
    // Unseen: the window is not shown; Qt draws it into an image of its own.
    const QImage image = view.grabWindow();
    if (lost)
        return 1;
    if (image.isNull()) {
        out << "nothing was drawn\n";
        return 1;
    }
    const QColor got = image.pixelColor(image.width() / 2, image.height() / 2);
    if (got.rgb() != probeColour.rgb()) {
        out << "a " << probeColour.name() << " rectangle came out as " << got.name() << "\n";
        return 1;
    }
    return 0;
}

QString hardwareDrawFailure()
{
    QProcess probe;
    probe.setProcessChannelMode(QProcess::SeparateChannels);
    probe.setStandardErrorFile(QProcess::nullDevice());
    probe.start(QCoreApplication::applicationFilePath(),
        { QLatin1String(drawProbeOption), QStringLiteral("-platform"),
            QGuiApplication::platformName() });
    if (!probe.waitForFinished(drawProbeLimitMs)) {
        const bool started = probe.state() != QProcess::NotRunning;
        probe.kill();
        probe.waitForFinished(drawProbeLimitMs);
        return started
            ? QStringLiteral("the probe did not end within %1 s").arg(drawProbeLimitMs / 1000)
            : QStringLiteral("the probe did not start: ") + probe.errorString();
    }
    if (probe.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("the probe crashed");
    if (probe.exitCode() == 0)
        return {};
    const QString said = QString::fromUtf8(probe.readAllStandardOutput().left(300)).trimmed();
    return said.isEmpty() ? QStringLiteral("the probe ended with %1").arg(probe.exitCode()) : said;
}

void applySceneGraph(const SceneGraphChoice &choice)
{
    if (choice.setByQt)
        return;
    if (choice.sceneGraph == SceneGraph::software)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    else // each platform's own default, also over a QT_QUICK_BACKEND that asks for software
        useHardwareGraphics();
}
