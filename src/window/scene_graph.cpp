#include "window/scene_graph.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>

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

SceneGraphChoice chooseSceneGraph(KioskOptions::Renderer asked, const QString &quickBackend,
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

void applySceneGraph(const SceneGraphChoice &choice)
{
    if (choice.setByQt)
        return;
    if (choice.sceneGraph == SceneGraph::software)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    else // each platform's own default, also over a QT_QUICK_BACKEND that asks for software
#ifdef Q_OS_WIN
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Direct3D11);
#else
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
#endif
}
