#include "kiosk_window.h"

#include "platform/debug_log.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QLocale>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <array>
#include <memory>

QRect kioskWindowGeometry(bool fullscreen, const QRect &screen, const QRect &available)
{
    if (fullscreen)
        return screen;
    // A screen that reports no available area (some platforms before their first layout)
    // offers all of itself.
    const QRect area = available.isEmpty() ? screen : available;
    const QSize size = kioskWindowedSize.boundedTo(area.size());
    return QRect(area.x() + (area.width() - size.width()) / 2,
        area.y() + (area.height() - size.height()) / 2, size.width(), size.height());
}

bool windowPlacesItself(const QString &platformName)
{
    return !platformName.startsWith(QLatin1StringView("wayland"));
}

QVariantMap kioskWindowProperties(const KioskOptions &options, QScreen *screen)
{
    QVariantMap properties;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect geometry = kioskWindowGeometry(
            options.fullscreen, screen->geometry(), screen->availableGeometry());
        properties.insert(QStringLiteral("x"), geometry.x());
        properties.insert(QStringLiteral("y"), geometry.y());
        properties.insert(QStringLiteral("width"), geometry.width());
        properties.insert(QStringLiteral("height"), geometry.height());
    }
    if (options.fullscreen) {
        properties.insert(QStringLiteral("flags"),
            QVariant::fromValue(Qt::WindowFlags(Qt::Window | Qt::FramelessWindowHint)));
        properties.insert(QStringLiteral("visibility"), QVariant::fromValue(QWindow::FullScreen));
    }
    return properties;
}

FullScreenKeeper::FullScreenKeeper(QWindow *window, QObject *parent)
    : QObject(parent)
    , m_window(window)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(0);
    connect(&m_settle, &QTimer::timeout, this, [this] { place(); });
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, [this] { placeSoon(); });
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this] { placeSoon(); });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this] { placeSoon(); });
    if (window) {
        connect(window, &QWindow::screenChanged, this, [this] { placeSoon(); });
        // On Wayland the compositor's size arrives after the request; it is logged then.
        if (!windowPlacesItself(QGuiApplication::platformName())) {
            connect(window, &QWindow::widthChanged, this, [this] { placeSoon(); });
            connect(window, &QWindow::heightChanged, this, [this] { placeSoon(); });
        }
    }
    place();
}

void FullScreenKeeper::placeSoon()
{
    m_settle.start();
}

void FullScreenKeeper::follow(QScreen *screen)
{
    if (screen == m_followed)
        return;
    disconnect(m_screenGeometry);
    m_followed = screen;
    if (screen) {
        m_screenGeometry
            = connect(screen, &QScreen::geometryChanged, this, [this] { placeSoon(); });
    }
}

void FullScreenKeeper::place()
{
    QScreen *primary = QGuiApplication::primaryScreen();
    if (!m_window || !primary)
        return;
    if (!windowPlacesItself(QGuiApplication::platformName())) {
        // The compositor puts a full-screen window on an output and sizes it to it.
        follow(m_window->screen());
        if (m_window->visibility() != QWindow::FullScreen)
            m_window->showFullScreen();
        logPlacement(QRect(QPoint(), m_window->size()), m_window->screen());
        return;
    }
    follow(primary);
    const QRect target = primary->geometry();
    if (m_window->screen() != primary)
        m_window->setScreen(primary);
    if (m_window->visibility() != QWindow::FullScreen)
        m_window->showFullScreen();
    if (m_window->geometry() != target)
        m_window->setGeometry(target);
    logPlacement(target, primary);
}

void FullScreenKeeper::logPlacement(const QRect &geometry, const QScreen *screen)
{
    const QString name = screen ? screen->name() : QString();
    if (geometry == m_placed && name == m_placedOn)
        return;
    m_placed = geometry;
    m_placedOn = name;
    debugLog(QStringLiteral("window: full screen %1x%2 at %3,%4 on %5")
                 .arg(geometry.width())
                 .arg(geometry.height())
                 .arg(geometry.x())
                 .arg(geometry.y())
                 .arg(name));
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

bool showStartUpFailure(
    const StartUpFailure &failure, const KioskOptions &options, int closeAfterMs)
{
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
    const QLocale::Language language = QLocale::system().language();
    properties.insert(QStringLiteral("language"),
        language == QLocale::Russian     ? QStringLiteral("ru")
            : language == QLocale::Uzbek ? QStringLiteral("uz")
                                         : QStringLiteral("en"));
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
