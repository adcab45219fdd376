#pragma once

#include "startup.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QVariantMap>
#include <functional>

class QScreen;
class QWindow;

// The window's size without --fullscreen, where the screen has room for it.
inline constexpr QSize kioskWindowedSize { 1280, 800 };

// Where the kiosk's window goes on a screen (`screen`: all of it; `available`: without task
// bars and docks). Full screen: the whole screen. Windowed: kioskWindowedSize, cut down to the
// available area where that is smaller, centred in it.
QRect kioskWindowGeometry(bool fullscreen, const QRect &screen, const QRect &available);

// Whether a window of this Qt platform plugin places and sizes itself. On Wayland the
// compositor alone does; a client can only ask for full screen.
bool windowPlacesItself(const QString &platformName);

// Initial properties of a top-level QML window for the kiosk options on `screen` (the primary
// one when null): the geometry of kioskWindowGeometry, and full screen without decorations
// for --fullscreen. Set before the window is first shown, so that it never flashes up in
// another size, also where no window manager would act on a full-screen request.
QVariantMap kioskWindowProperties(const KioskOptions &options, QScreen *screen = nullptr);

// Keeps a full-screen window over the whole primary screen for as long as it lives: when the
// resolution or the rotation changes, when screens come and go or another becomes primary.
// A window manager would act on the full-screen request by itself, but a bare X server has
// none, and Qt does not resize a window when its screen changes; so where the window places
// itself, its geometry is set to the screen's. Nothing runs between changes.
class FullScreenKeeper : public QObject
{
    Q_OBJECT
public:
    explicit FullScreenKeeper(QWindow *window, QObject *parent = nullptr);

    // Puts the window over the primary screen now; changes are followed by themselves.
    void place();

private:
    void placeSoon();
    void follow(QScreen *screen);
    // One log line per new size or screen, so that support can tell what the kiosk covered.
    void logPlacement(const QRect &geometry, const QScreen *screen);

    QPointer<QWindow> m_window;
    QPointer<QScreen> m_followed;
    QMetaObject::Connection m_screenGeometry;
    QRect m_placed; // as last written to the log
    QString m_placedOn;
    // Several changes come at once (a screen goes, another becomes primary, sizes change):
    // they are answered once, after Qt has taken them all in.
    QTimer m_settle;
};

// Hides the mouse pointer over every window of the application while the mouse rests: hidden
// from the start, shown again when the mouse moves, and hidden once more after idleMs without
// a move. Touch and keys (the scanner) leave it hidden.
class CursorHider : public QObject
{
    Q_OBJECT
public:
    static constexpr int defaultIdleMs = 3000;

    explicit CursorHider(int idleMs = defaultIdleMs, QObject *parent = nullptr);
    ~CursorHider() override;

    bool isHidden() const { return m_hidden; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void hide();
    void show();

    QTimer m_idle;
    bool m_hidden = false;
};

// The scene graph the kiosk's windows draw with. Qt Quick's default (OpenGL, Direct3D on
// Windows) pays for a whole graphics stack; where that stack rasterises in software anyway, the
// software scene graph starts faster, takes less memory and repaints only what changed.
enum class SceneGraph { software, hardware };

// What the platform can tell about the graphics adapter without building a context.
enum class AdapterKind { software, hardware, unknown };

// Platform halves (kiosk_window_posix.cpp, kiosk_window_win.cpp). POSIX: no GPU device node
// means Mesa can only rasterise in software; Windows: the first DXGI adapter's flags and name.
AdapterKind platformAdapterKind();

// Whether an OpenGL renderer or adapter name is a software rasteriser: Mesa's llvmpipe,
// softpipe and swrast, Windows' "Microsoft Basic Render Driver" and "GDI Generic". An empty
// name (no OpenGL at all) counts as software too: it is the only scene graph that can draw.
bool isSoftwareRenderer(const QString &renderer);

// The OpenGL renderer string of a throw-away context; empty when none can be made.
QString probeOpenGlRenderer();

// The choice, in this order: the --renderer option, Qt's own QT_QUICK_BACKEND (`quickBackend`,
// left to Qt when set), what the platform knows, then the renderer of a probe context.
struct SceneGraphChoice {
    SceneGraph sceneGraph = SceneGraph::hardware;
    bool setByQt = false; // QT_QUICK_BACKEND decides; the kiosk sets nothing
    QString reason; // for the log
};
SceneGraphChoice chooseSceneGraph(KioskOptions::Renderer asked, const QString &quickBackend,
    const std::function<AdapterKind()> &adapterKind, const std::function<QString()> &probe);

// Applies the choice to every Qt Quick window made from here on (call before the first).
void applySceneGraph(const SceneGraphChoice &choice);

// How long the start-up failure notice stays up when nobody closes it. The kiosk then ends,
// so that a service manager can start it again.
inline constexpr int startUpFailureNoticeMs = 60000;

// Shows why the kiosk cannot start in a window of its own (full-screen with --fullscreen),
// and returns once it has been closed: by the person in front of it, or after closeAfterMs.
// The sentences are in the language of the system (Russian, Uzbek, else English), as the
// saved language is not known; the technical line is the system's own. False when the window
// could not be built.
bool showStartUpFailure(
    const StartUpFailure &failure, const KioskOptions &options, int closeAfterMs);
