#include "platform/graphics_adapter.h"

#include <QFileInfo>

AdapterKind platformAdapterKind()
{
    // Mesa drives a GPU through a DRM device node, NVIDIA's own driver through its control
    // node; with neither, every OpenGL context is rasterised in software. With one, only a
    // context can tell (a virtual GPU without 3D support falls back to llvmpipe too).
    for (const char *node : { "/dev/dri", "/dev/nvidiactl" }) {
        if (QFileInfo::exists(QString::fromLatin1(node)))
            return AdapterKind::unknown;
    }
    return AdapterKind::software;
}
