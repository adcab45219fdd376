#include "platform/connectivity.h"
#include "platform/debug_log.h"

// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>
// clang-format on

#include <vector>

namespace Connectivity
{
namespace
{
// The adapter list says whether a link is up; the interface row adds the physical medium
// (Wi-Fi and Bluetooth PAN adapters both report an Ethernet interface type) and whether a
// piece of hardware stands behind it (VPN and virtual-machine host adapters do not).
ConnectivityKind kindOf(const IP_ADAPTER_ADDRESSES &adapter, const MIB_IF_ROW2 *row)
{
    const NDIS_PHYSICAL_MEDIUM medium
        = row ? row->PhysicalMediumType : NdisPhysicalMediumUnspecified;

    if (adapter.IfType == IF_TYPE_IEEE80211 || medium == NdisPhysicalMediumNative802_11
        || medium == NdisPhysicalMediumWirelessLan)
        return ConnectivityKind::wifi;
    if (medium == NdisPhysicalMediumBluetooth)
        return ConnectivityKind::bluetooth;
    if (adapter.IfType == IF_TYPE_WWANPP || adapter.IfType == IF_TYPE_WWANPP2
        || medium == NdisPhysicalMediumWirelessWan)
        return ConnectivityKind::mobile;
    if (adapter.TunnelType != TUNNEL_TYPE_NONE || adapter.IfType == IF_TYPE_PPP
        || adapter.IfType == IF_TYPE_TUNNEL || adapter.IfType == IF_TYPE_PROP_VIRTUAL)
        return ConnectivityKind::vpn;
    if (adapter.IfType == IF_TYPE_ETHERNET_CSMACD) {
        if (row && !row->InterfaceAndOperStatusFlags.HardwareInterface)
            return ConnectivityKind::other;
        return ConnectivityKind::ethernet;
    }
    return ConnectivityKind::other;
}
} // namespace

ConnectivityKinds systemConnectivity()
{
    constexpr ULONG flags = GAA_FLAG_SKIP_UNICAST | GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST
        | GAA_FLAG_SKIP_DNS_SERVER | GAA_FLAG_SKIP_FRIENDLY_NAME;

    // The list can grow between the size query and the read; a few attempts settle it.
    std::vector<unsigned char> buffer;
    ULONG size = 16 * 1024;
    ULONG result = ERROR_BUFFER_OVERFLOW;
    for (int attempt = 0; attempt < 4 && result == ERROR_BUFFER_OVERFLOW; ++attempt) {
        buffer.resize(size);
        result = GetAdaptersAddresses(AF_UNSPEC, flags, nullptr,
            reinterpret_cast<IP_ADAPTER_ADDRESSES *>(buffer.data()), &size);
    }
    if (result == ERROR_NO_DATA)
        return normalized({});
    if (result != NO_ERROR) {
        debugLog(QStringLiteral("connectivity --> systemConnectivity --> error --> ")
            + QString::number(result));
        return normalized({});
    }

    ConnectivityKinds kinds;
    for (auto *adapter = reinterpret_cast<const IP_ADAPTER_ADDRESSES *>(buffer.data()); adapter;
         adapter = adapter->Next) {
        if (adapter->OperStatus != IfOperStatusUp || adapter->IfType == IF_TYPE_SOFTWARE_LOOPBACK)
            continue;
        MIB_IF_ROW2 row {};
        row.InterfaceLuid = adapter->Luid;
        const bool haveRow = GetIfEntry2(&row) == NO_ERROR;
        kinds.append(kindOf(*adapter, haveRow ? &row : nullptr));
    }
    return normalized(kinds);
}
} // namespace Connectivity
