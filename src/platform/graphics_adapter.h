#pragma once

#include <QString>

// What the platform can tell about the graphics adapter without building a context.
enum class AdapterKind { software, hardware, unknown };

// Platform halves (graphics_adapter_posix.cpp, graphics_adapter_win.cpp). POSIX: no GPU device node
// means Mesa can only rasterise in software; Windows: the first DXGI adapter's flags and name.
AdapterKind platformAdapterKind();

// Whether an OpenGL renderer or adapter name is a software rasteriser: Mesa's llvmpipe,
// softpipe and swrast, Windows' "Microsoft Basic Render Driver" and "GDI Generic". An empty
// name (no OpenGL at all) counts as software too: it is the only scene graph that can draw.
bool isSoftwareRenderer(const QString &renderer);
