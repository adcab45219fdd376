#pragma once

#include "kiosk_options.h"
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
