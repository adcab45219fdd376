#include "platform/graphics_adapter.h"

#include <algorithm>
#include <array>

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
