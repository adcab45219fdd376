#include "kiosk_window.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QWindow>
#include <algorithm>
#include <array>

QVariantMap kioskWindowProperties(const KioskOptions &options)
{
    QVariantMap properties;
    if (options.fullscreen) {
        properties.insert(QStringLiteral("flags"),
            QVariant::fromValue(Qt::WindowFlags(Qt::Window | Qt::FramelessWindowHint)));
        properties.insert(QStringLiteral("visibility"), QVariant::fromValue(QWindow::FullScreen));
    }
    return properties;
}

CursorHider::CursorHider(int idleMs, QObject *parent)
    : QObject(parent)
{
    m_idle.setSingleShot(true);
    m_idle.setInterval(idleMs);
    connect(&m_idle, &QTimer::timeout, this, [this] { hide(); });
    qApp->installEventFilter(this);
    hide();
}

CursorHider::~CursorHider()
{
    qApp->removeEventFilter(this);
    show();
}

bool CursorHider::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove && watched->isWindowType()) {
        show();
        m_idle.start();
    }
    return QObject::eventFilter(watched, event);
}

void CursorHider::hide()
{
    if (m_hidden)
        return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
    m_hidden = true;
}

void CursorHider::show()
{
    if (!m_hidden)
        return;
    QGuiApplication::restoreOverrideCursor();
    m_hidden = false;
}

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
    QGuiApplication::exec();
    return true;
}

bool isSoftwareRenderer(const QString &renderer)
{
    // Names as the drivers report them, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe",
    // "Software Rasterizer" (swrast), "D3D12 (Microsoft Basic Render Driver)". A hardware
    // driver may name LLVM too ("AMD Radeon ... (radeonsi, LLVM 15.0.6)"): only the pipe counts.
    static constexpr std::array softwareNames {
        QLatin1StringView("llvmpipe"),
        QLatin1StringView("softpipe"),
        QLatin1StringView("swrast"),
        QLatin1StringView("software rasterizer"),
        QLatin1StringView("microsoft basic render driver"),
        QLatin1StringView("gdi generic"),
    };
    if (renderer.trimmed().isEmpty())
        return true;
    return std::any_of(softwareNames.begin(), softwareNames.end(),
        [&](QLatin1StringView name) { return renderer.contains(name, Qt::CaseInsensitive); });
}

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
