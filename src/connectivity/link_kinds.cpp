#include "connectivity/link_kinds.h"

namespace Connectivity
{

LinkKind windowsLinkKind(const WindowsAdapter &adapter)
{
    using namespace win;
    const std::uint32_t type = adapter.ifType;
    const std::uint32_t medium = adapter.physicalMedium.value_or(mediumUnspecified);

    if (type == ifTypeIeee80211 || medium == mediumNative802_11 || medium == mediumWirelessLan)
        return LinkKind::wifi;
    if (medium == mediumBluetooth)
        return LinkKind::bluetooth;
    if (type == ifTypeWwanPp || type == ifTypeWwanPp2 || medium == mediumWirelessWan)
        return LinkKind::mobile;
    if (adapter.tunnelType != tunnelTypeNone || type == ifTypePpp || type == ifTypeTunnel
        || type == ifTypePropVirtual)
        return LinkKind::vpn;
    if (type == ifTypeEthernetCsmacd)
        return adapter.hardware.value_or(true) ? LinkKind::ethernet : LinkKind::other;
    return LinkKind::other;
}

} // namespace Connectivity
