#pragma once

#include "options/kiosk_options.h"
#include "platform/graphics_adapter.h"

#include <QString>
#include <functional>

// The scene graph the kiosk's windows draw with. Qt Quick's default (OpenGL, Direct3D on
// Windows) pays for a whole graphics stack; where that stack rasterises in software anyway, the
// software scene graph starts faster, takes less memory and repaints only what changed.
enum class SceneGraph { software, hardware };

// The OpenGL renderer string of a throw-away context; empty when none can be made.
QString probeOpenGlRenderer();

// The choice, in this order: the --renderer option, Qt's own QT_QUICK_BACKEND (`quickBackend`,
// left to Qt when set), what the platform knows, then the renderer of a probe context. A
// hardware choice of the kiosk's own is then drawn once by `drawProbe` (empty: it drew; else
// why not): where the hardware scene graph cannot draw (shaders that do not compile, a
// pipeline that cannot be built, no device), the software one is taken instead.
struct SceneGraphChoice {
    SceneGraph sceneGraph = SceneGraph::hardware;
    bool setByQt = false; // QT_QUICK_BACKEND decides; the kiosk sets nothing
    QString reason; // for the log
};
SceneGraphChoice chooseSceneGraph(KioskOptions::Renderer asked, const QString &quickBackend,
    const std::function<AdapterKind()> &adapterKind, const std::function<QString()> &probe,
    const std::function<QString()> &drawProbe);

// The command-line option that makes the kiosk a draw probe, in a process of its own: an
// unseen window with the hardware scene graph draws a rectangle, and the process ends with 0
// when the rectangle's colour came out, else 1 with the reason on standard output. The
// kiosk's own process has made no Qt Quick window yet, and a driver that crashes or hangs
// takes only the probe with it.
inline constexpr char drawProbeOption[] = "--probe-scene-graph";
int runDrawProbe(int &argc, char **argv);

// Runs the draw probe as a child process of this program, on this platform; empty when it
// drew, else why not (also when it crashed or did not end within 15 s).
QString hardwareDrawFailure();

// Applies the choice to every Qt Quick window made from here on (call before the first).
void applySceneGraph(const SceneGraphChoice &choice);
